#pragma once

#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/EngineService.h"
#include "platform/routine/Routine.h"

namespace ls {

/// Bounds of one request. The defaults suit the game's small remote documents and pictures.
struct HttpLimits {
    double timeoutSeconds = 10;                  // the whole request, connection included (an hour at most)
    std::size_t maxBodyBytes = 4 * 1024 * 1024;  // a longer body is an error, not a truncated success
    int maxRedirects = 3;                        // ten at most
};

/// What a request came to. `ok()` only for a 2xx answer whose body arrived whole.
struct HttpResponse {
    std::string url;
    int status = 0;         // the HTTP status of the last answer; 0 when none came
    std::string error;      // empty on success: why the request failed, in a few words
    bool tooLarge = false;  // the body passed the request's cap and was dropped (error says so too)
    bool binary = false;
    std::string text;            // the body of a text request
    std::vector<uint8_t> bytes;  // the body of a byte request
    bool ok() const { return error.empty() && status >= 200 && status < 300; }
};

/// Why a request to `url` is not made, or empty when it may be: only http and https addresses with a
/// host, and nothing below a space (control characters, spaces) or above the ASCII range.
std::string HttpUrlRefusal(std::string_view url);

/// One request in flight or done, shared between the client, its worker and whoever waits on it.
struct HttpCall {
    uint64_t serial = 0;
    HttpLimits limits;
    HttpResponse response;
    /// A POST sends this body with this content type; a GET has neither.
    bool post = false;
    std::string body;
    std::string contentType;
    std::function<void(const HttpResponse&)> done;
    bool finished = false;   // the worker is done with it (guarded by the client's lock)
    bool delivered = false;  // handed to the main thread (main thread only)
};

/// A request as its maker holds it: whether its result has been delivered yet, and the result.
class HttpRequest {
  public:
    HttpRequest() = default;
    explicit HttpRequest(std::shared_ptr<const HttpCall> call) : call_(std::move(call)) {}
    bool valid() const { return call_ != nullptr; }
    bool delivered() const { return call_ && call_->delivered; }
    /// The result; meaningful once delivered.
    const HttpResponse& response() const { return call_->response; }
    uint64_t serial() const { return call_ ? call_->serial : 0; }

  private:
    std::shared_ptr<const HttpCall> call_;
};

/// Asynchronous HTTP GET and POST. Requests are answered on the main thread at the start of a frame (the
/// engine calls BeginFrame), in the order they were made, so that nothing of a frame depends on when a
/// background transfer ended. Requests that are refused (a scheme other than http or https, a control
/// character) are never sent and are answered with an error in the same way.
class HttpClient : public EngineService {
  public:
    using Done = std::function<void(const HttpResponse&)>;
    HttpClient() = default;
    ~HttpClient() override;

    /// `done` runs on the main thread when the result is delivered; a maker that may be removed before
    /// then is better served by awaiting the request in one of its routines, which end with it.
    HttpRequest GetText(std::string url, Done done = {}, HttpLimits limits = {});
    HttpRequest GetBytes(std::string url, Done done = {}, HttpLimits limits = {});
    /// Sends `body` as `contentType`; the answer's body comes as text.
    HttpRequest PostText(std::string url, std::string body, std::string contentType, Done done = {},
                         HttpLimits limits = {});

    /// Hands every result that is ready, and whose earlier requests have all been handed over, to its
    /// request and its callback. The engine calls it at the start of each frame.
    void Deliver();
    void BeginFrame(Engine&) override { Deliver(); }
    /// Requests made and not yet delivered.
    std::size_t pending() const;

  protected:
    /// A client in lockstep waits, at each delivery, for every request made before it to finish, so a
    /// request is always answered at the start of the frame after the one that made it, however long
    /// the transfer took (each is bounded by its time-out).
    explicit HttpClient(bool lockstep) : lockstep_(lockstep) {}
    /// Starts the transfer of `call` (its url already checked); any thread calls Finish once it is done.
    virtual void Fetch(std::shared_ptr<HttpCall> call) = 0;
    /// Marks the call's response complete; safe from any thread.
    void Finish(const std::shared_ptr<HttpCall>& call);

  private:
    HttpRequest Get(std::string url, bool binary, Done done, HttpLimits limits);
    HttpRequest Send(std::shared_ptr<HttpCall> call, std::string url);

    mutable std::mutex mutex_;
    std::condition_variable finished_;
    std::deque<std::shared_ptr<HttpCall>> queue_;  // in request order
    uint64_t nextSerial_ = 1;
    bool lockstep_ = false;
};

/// Waits in a routine until the request's result has been delivered, and gives it:
/// `HttpResponse r = co_await Delivered(request);`
struct HttpAwaiter {
    HttpRequest request;
    bool await_ready() const noexcept { return !request.valid() || request.delivered(); }
    void await_suspend(Routine::Handle h) {
        HttpRequest r = request;
        WaitAwaiter wait{WaitKind::Until, 0, [r] { return r.delivered(); }};
        wait.await_suspend(h);
    }
    HttpResponse await_resume() const { return request.valid() ? request.response() : HttpResponse{}; }
};
inline HttpAwaiter Delivered(HttpRequest request) {
    return {std::move(request)};
}

/// Answers every request with an error on the next frame: the client of runs with no network.
std::shared_ptr<HttpClient> MakeNullHttpClient();
/// The desktop client: libcurl on one worker thread, one request at a time in request order.
std::shared_ptr<HttpClient> MakeCurlHttpClient();
/// The client of headless runs and pictures that fetch from this machine: libcurl in lockstep (see
/// HttpClient's constructor), reaching only 127.0.0.1, localhost and [::1] and following no redirect;
/// any other host is answered as by the null client.
std::shared_ptr<HttpClient> MakeLoopbackHttpClient();

}  // namespace ls
