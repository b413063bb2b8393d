#include <curl/curl.h>

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <deque>
#include <mutex>
#include <string>
#include <string_view>
#include <thread>

#include "platform/net/HttpClient.h"

namespace ls {

namespace {

constexpr int kMostRedirects = 10;

/// One transfer's body as it arrives, bounded by the request's cap.
struct Transfer {
    HttpCall* call = nullptr;
    const std::atomic<bool>* stopping = nullptr;
    std::size_t received = 0;
    bool overCap = false;
};

std::size_t OnBody(char* data, std::size_t size, std::size_t count, void* user) {
    auto& transfer = *static_cast<Transfer*>(user);
    const std::size_t n = size * count;
    HttpResponse& response = transfer.call->response;
    if (n > transfer.call->limits.maxBodyBytes - transfer.received) {
        transfer.overCap = true;
        return 0;  // makes libcurl end the transfer with a write error
    }
    transfer.received += n;
    if (response.binary)
        response.bytes.insert(response.bytes.end(), reinterpret_cast<const uint8_t*>(data),
                              reinterpret_cast<const uint8_t*>(data) + n);
    else
        response.text.append(data, n);
    return n;
}

int OnProgress(void* user, curl_off_t, curl_off_t, curl_off_t, curl_off_t) {
    // a client being closed does not wait out a slow server
    return static_cast<Transfer*>(user)->stopping->load() ? 1 : 0;
}

/// libcurl on one worker thread: requests are fetched one at a time, in the order they were made.
class CurlHttpClient final : public HttpClient {
  public:
    explicit CurlHttpClient(bool loopbackOnly) : HttpClient(loopbackOnly), loopbackOnly_(loopbackOnly) {
        static std::once_flag once;
        std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
        worker_ = std::thread([this] { Work(); });
    }
    ~CurlHttpClient() override {
        stopping_ = true;
        { std::lock_guard lock(mutex_); }
        wake_.notify_all();
        worker_.join();
    }

  protected:
    void Fetch(std::shared_ptr<HttpCall> call) override {
        {
            std::lock_guard lock(mutex_);
            todo_.push_back(std::move(call));
        }
        wake_.notify_one();
    }

  private:
    void Work() {
        CURL* curl = curl_easy_init();
        for (;;) {
            std::shared_ptr<HttpCall> call;
            {
                std::unique_lock lock(mutex_);
                wake_.wait(lock, [this] { return stopping_.load() || !todo_.empty(); });
                if (stopping_) break;
                call = std::move(todo_.front());
                todo_.pop_front();
            }
            if (curl)
                Perform(curl, *call);
            else
                call->response.error = "the HTTP library could not start";
            Finish(call);
        }
        if (curl) curl_easy_cleanup(curl);
    }

    /// Whether the address's host, as libcurl itself reads it, is this machine.
    static bool OnThisMachine(const std::string& url) {
        CURLU* parsed = curl_url();
        char* host = nullptr;
        bool here = false;
        if (parsed && curl_url_set(parsed, CURLUPART_URL, url.c_str(), 0) == CURLUE_OK &&
            curl_url_get(parsed, CURLUPART_HOST, &host, 0) == CURLUE_OK && host) {
            const std::string_view h = host;
            here = h == "127.0.0.1" || h == "localhost" || h == "[::1]";
        }
        curl_free(host);
        curl_url_cleanup(parsed);
        return here;
    }

    void Perform(CURL* curl, HttpCall& call) {
        if (loopbackOnly_ && !OnThisMachine(call.response.url)) {
            call.response.error = "no network in this run beyond this machine";
            return;
        }
        curl_easy_reset(curl);
        Transfer transfer{&call, &stopping_};
        HttpResponse& response = call.response;
        // within a millisecond and an hour, and a small number of redirects (libcurl reads -1 as no limit)
        const long timeoutMs =
            static_cast<long>(std::clamp(call.limits.timeoutSeconds, 0.001, 3600.0) * 1000.0 + 0.5);
        const long redirects = std::clamp(call.limits.maxRedirects, 0, kMostRedirects);
        char error[CURL_ERROR_SIZE] = {};
        curl_easy_setopt(curl, CURLOPT_URL, response.url.c_str());
        curl_easy_setopt(curl, CURLOPT_ERRORBUFFER, error);
        curl_easy_setopt(curl, CURLOPT_PROTOCOLS_STR, "http,https");
        curl_easy_setopt(curl, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
        // this machine's server may not send the transfer elsewhere
        curl_easy_setopt(curl, CURLOPT_FOLLOWLOCATION, loopbackOnly_ ? 0L : 1L);
        curl_easy_setopt(curl, CURLOPT_MAXREDIRS, redirects);
        curl_easy_setopt(curl, CURLOPT_TIMEOUT_MS, timeoutMs);
        curl_easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);
        // a body announced past the cap is refused before it comes; the writer catches unannounced ones
        if (call.limits.maxBodyBytes > 0)
            curl_easy_setopt(curl, CURLOPT_MAXFILESIZE_LARGE,
                             static_cast<curl_off_t>(call.limits.maxBodyBytes));
        // the loopback never goes through a proxy
        curl_easy_setopt(curl, CURLOPT_NOPROXY, "localhost,127.0.0.1,::1");
        curl_easy_setopt(curl, CURLOPT_USERAGENT, "LaneSprinter/" LS_VERSION);
        curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, &OnBody);
        curl_easy_setopt(curl, CURLOPT_WRITEDATA, &transfer);
        curl_easy_setopt(curl, CURLOPT_NOPROGRESS, 0L);
        curl_easy_setopt(curl, CURLOPT_XFERINFOFUNCTION, &OnProgress);
        curl_easy_setopt(curl, CURLOPT_XFERINFODATA, &transfer);

        // a POST's body and its type; libcurl does not copy the body, which the call keeps meanwhile
        curl_slist* headers = nullptr;
        if (call.post) {
            curl_easy_setopt(curl, CURLOPT_POST, 1L);
            curl_easy_setopt(curl, CURLOPT_POSTFIELDS, call.body.data());
            curl_easy_setopt(curl, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(call.body.size()));
            // no "Expect: 100-continue" round trip before the body
            headers = curl_slist_append(headers, "Expect:");
            if (!call.contentType.empty())
                headers = curl_slist_append(headers, ("Content-Type: " + call.contentType).c_str());
            curl_easy_setopt(curl, CURLOPT_HTTPHEADER, headers);
        }

        const CURLcode code = curl_easy_perform(curl);
        curl_easy_setopt(curl, CURLOPT_HTTPHEADER, nullptr);
        curl_slist_free_all(headers);
        long status = 0;
        curl_easy_getinfo(curl, CURLINFO_RESPONSE_CODE, &status);
        response.status = static_cast<int>(status);
        if (transfer.overCap || code == CURLE_FILESIZE_EXCEEDED) {
            response.error = "the body is larger than " + std::to_string(call.limits.maxBodyBytes) + " bytes";
            response.tooLarge = true;
        } else if (code == CURLE_OPERATION_TIMEDOUT) {
            response.error = "no answer within " + std::to_string(timeoutMs) + " ms";
        } else if (code == CURLE_TOO_MANY_REDIRECTS) {
            response.error = "more than " + std::to_string(redirects) + " redirects";
        } else if (code != CURLE_OK) {
            response.error = *error ? error : curl_easy_strerror(code);
        } else if (status < 200 || status >= 300) {
            response.error = "HTTP status " + std::to_string(status);
        }
        if (!response.error.empty()) {
            // a failed request hands over no part of a body
            response.text.clear();
            response.bytes.clear();
        }
        curl_easy_setopt(curl, CURLOPT_ERRORBUFFER, nullptr);
    }

    std::mutex mutex_;
    std::condition_variable wake_;
    std::deque<std::shared_ptr<HttpCall>> todo_;
    std::atomic<bool> stopping_{false};
    bool loopbackOnly_;
    std::thread worker_;
};

}  // namespace

std::shared_ptr<HttpClient> MakeCurlHttpClient() {
    return std::make_shared<CurlHttpClient>(false);
}

std::shared_ptr<HttpClient> MakeLoopbackHttpClient() {
    return std::make_shared<CurlHttpClient>(true);
}

}  // namespace ls
