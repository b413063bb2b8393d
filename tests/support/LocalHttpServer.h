#pragma once

// A small HTTP/1.1 server on 127.0.0.1 and an ephemeral port, for tests of the HTTP client. It serves
// a fixed set of routes, one thread per connection, and stops when destroyed or, at the latest, when
// its lifetime is over, so a test that forgets it leaves nothing running.

#include <atomic>
#include <chrono>
#include <cstdint>
#include <map>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace ls::test {

class LocalHttpServer {
  public:
    /// Routes: /text (200, a line of text), /bytes (200, the bytes 0 to 255), /missing (404),
    /// /broken (500), /slow (answers after `slowSeconds`), /big (a body of `bigBytes` with its length
    /// announced), /big-unannounced (the same without a length), /loop (redirects to itself),
    /// /to-file (redirects to a file: address), /to-text (redirects to /text), /collect (takes a POST's
    /// body, see ScriptCollect).
    explicit LocalHttpServer(std::chrono::seconds lifetime = std::chrono::seconds(30));
    ~LocalHttpServer();
    LocalHttpServer(const LocalHttpServer&) = delete;
    LocalHttpServer& operator=(const LocalHttpServer&) = delete;

    bool running() const { return listener_ >= 0; }
    int port() const { return port_; }
    std::string Url(const std::string& path) const;
    /// The request lines' paths, in the order they came.
    std::vector<std::string> requests() const;
    /// Answers sent whole so far.
    int answered() const { return answered_; }

    /// Serves `body` with `status` at `path` from now on, in place of a fixed route of that name, after
    /// `delaySeconds`: a test's own documents.
    void Put(const std::string& path, std::string body, int status = 200, double delaySeconds = 0);

    double slowSeconds = 3.0;
    std::size_t bigBytes = 64 * 1024;

    /// A port on 127.0.0.1 that nothing listens on: connecting to it is refused.
    static int ClosedPort();

    // ---- POST /collect: an analytics endpoint ----
    /// The statuses /collect answers with, one per request in turn; 200 once they run out.
    void ScriptCollect(std::vector<int> statuses);
    /// The bodies of the POSTs /collect answered with a 2xx status, in the order they came.
    std::vector<std::string> collected() const;

  private:
    void Accept();
    void Serve(int connection);

    int listener_ = -1;
    int port_ = 0;
    std::chrono::steady_clock::time_point deadline_;
    std::atomic<bool> stopping_{false};
    std::atomic<int> answered_{0};
    std::thread acceptor_;
    mutable std::mutex mutex_;
    std::vector<std::thread> connections_;
    std::vector<std::string> requests_;
    std::vector<int> collectStatuses_;
    std::vector<std::string> collected_;
    struct Route {
        std::string body;
        int status = 200;
        double delaySeconds = 0;
    };
    std::map<std::string, Route> routes_;
};

}  // namespace ls::test
