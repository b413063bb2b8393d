/*
 * Queues HTTP requests and hands their results back in request order, whatever order the transfers
 * end in. GET and POST both build a call for Send, which checks the address, queues the call, then
 * either finishes it with an error or passes it to Fetch. Finish only marks a call done; callbacks
 * run later, from Deliver, which takes finished calls off the front of the queue. One mutex guards
 * the queue, the serials and the finished flags.
 */
#include "platform/net/HttpClient.h"

#include <algorithm>
#include <cctype>

namespace ls {

namespace {

// Only `text` is lowered, so `prefix` must already be in lower case.
bool StartsWithNoCase(std::string_view text, std::string_view prefix) {
    if (text.size() < prefix.size()) return false;
    for (std::size_t i = 0; i < prefix.size(); ++i)
        if (std::tolower(static_cast<unsigned char>(text[i])) != prefix[i]) return false;
    return true;
}

/// Answers every request at once; the answer reaches its maker on the next frame.
class NullHttpClient final : public HttpClient {
  protected:
    void Fetch(std::shared_ptr<HttpCall> call) override {
        call->response.error = "no network in this run";
        Finish(call);
    }
};

}  // namespace

std::string HttpUrlRefusal(std::string_view url) {
    for (char c : url) {
        const auto u = static_cast<unsigned char>(c);
        if (u <= 0x20 || u >= 0x7f) return "the address holds a space, a control or a non-ASCII character";
    }
    std::string_view rest;
    if (StartsWithNoCase(url, "http://"))
        rest = url.substr(7);
    else if (StartsWithNoCase(url, "https://"))
        rest = url.substr(8);
    else
        return "only http and https addresses are fetched";
    const std::size_t hostEnd = rest.find_first_of("/?#");
    std::string_view authority = rest.substr(0, hostEnd);
    if (const std::size_t at = authority.rfind('@'); at != std::string_view::npos)
        authority = authority.substr(at + 1);
    if (authority.empty() || authority.front() == ':') return "the address names no host";
    return {};
}

HttpClient::~HttpClient() = default;

HttpRequest HttpClient::GetText(std::string url, Done done, HttpLimits limits) {
    return Get(std::move(url), false, std::move(done), limits);
}

HttpRequest HttpClient::GetBytes(std::string url, Done done, HttpLimits limits) {
    return Get(std::move(url), true, std::move(done), limits);
}

HttpRequest HttpClient::PostText(std::string url, std::string body, std::string contentType, Done done,
                                 HttpLimits limits) {
    auto call = std::make_shared<HttpCall>();
    call->limits = limits;
    call->done = std::move(done);
    call->post = true;
    call->body = std::move(body);
    call->contentType = std::move(contentType);
    return Send(std::move(call), std::move(url));
}

HttpRequest HttpClient::Get(std::string url, bool binary, Done done, HttpLimits limits) {
    auto call = std::make_shared<HttpCall>();
    call->limits = limits;
    call->done = std::move(done);
    call->response.binary = binary;
    return Send(std::move(call), std::move(url));
}

HttpRequest HttpClient::Send(std::shared_ptr<HttpCall> call, std::string url) {
    std::string refusal = HttpUrlRefusal(url);
    call->response.url = std::move(url);
    {
        // Serial and queue place are taken under one lock, so the queue stays sorted by serial.
        // The call is queued before Fetch because Fetch may finish it before returning.
        std::lock_guard lock(mutex_);
        call->serial = nextSerial_++;
        queue_.push_back(call);
    }
    if (!refusal.empty()) {
        call->response.error = std::move(refusal);
        Finish(call);
    } else {
        Fetch(call);
    }
    return HttpRequest(call);
}

// The response must be complete before this call: taking the lock is what makes it visible to the
// thread that delivers.
void HttpClient::Finish(const std::shared_ptr<HttpCall>& call) {
    {
        std::lock_guard lock(mutex_);
        call->finished = true;
    }
    finished_.notify_all();
}

void HttpClient::Deliver() {
    // only requests made before this delivery: one a callback makes is answered on a later frame
    uint64_t last;
    {
        std::unique_lock lock(mutex_);
        // With serials 1 and 2 queued this is 3; a request made by a callback gets 3 and stays
        // queued.
        last = nextSerial_;
        if (lockstep_)
            finished_.wait(lock, [&] {
                return std::all_of(queue_.begin(), queue_.end(),
                                   [&](const auto& call) { return call->finished || call->serial >= last; });
            });
    }
    for (;;) {
        std::shared_ptr<HttpCall> call;
        {
            std::lock_guard lock(mutex_);
            // An unfinished front call holds back finished ones behind it, which keeps the order.
            if (queue_.empty() || !queue_.front()->finished || queue_.front()->serial >= last) return;
            call = std::move(queue_.front());
            queue_.pop_front();
        }
        // Set before the callback, which may look at its own request. The lock is already
        // released, so the callback can make new requests without deadlock.
        call->delivered = true;
        if (call->done) call->done(call->response);
    }
}

std::size_t HttpClient::pending() const {
    std::lock_guard lock(mutex_);
    return queue_.size();
}

std::shared_ptr<HttpClient> MakeNullHttpClient() {
    return std::make_shared<NullHttpClient>();
}

}  // namespace ls
