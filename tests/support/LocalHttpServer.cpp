/*
 * Answers HTTP requests on a loopback port from threads of its own, so that a client can be tested
 * without a network. An acceptor thread polls the listening socket and starts one thread per
 * connection, which reads a single request, notes its path, picks an answer, sends it and closes.
 * Answers set with Put come before the built-in paths. The lists shared with the test's thread are
 * guarded by `mutex_`. Waits are cut into short slices that look at `stopping_`, so the destructor
 * can join every thread soon after setting it.
 */
#include "support/LocalHttpServer.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cstring>
#include <optional>
#include <string>

namespace ls::test {

namespace {

// Finished threads stay in `connections_` until the destructor joins them, so this also bounds how
// many one server can pile up.
constexpr int kMaxConnections = 200;

// Opens a listening socket that only this machine can reach and stores its number in `port`.
// Returns -1 on failure and leaves `port` as it was.
int Listen(int& port) {
    const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0) return -1;
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    // Port 0 lets the system pick a free one, so tests running side by side do not collide.
    // getsockname then tells which it was.
    address.sin_port = 0;
    socklen_t length = sizeof address;
    if (::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 || ::listen(fd, 16) != 0 ||
        ::getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length) != 0) {
        ::close(fd);
        return -1;
    }
    port = ntohs(address.sin_port);
    return fd;
}

bool SendAll(int fd, const std::string& data) {
    std::size_t sent = 0;
    while (sent < data.size()) {
        // One call may take only part of the data, so the next starts at `sent`. MSG_NOSIGNAL
        // turns a write to a closed connection into an error; without it SIGPIPE would end the
        // whole test process.
        const ssize_t n = ::send(fd, data.data() + sent, data.size() - sent, MSG_NOSIGNAL);
        if (n <= 0) return false;  // the client has gone (it gave up on a slow or oversized answer)
        sent += static_cast<std::size_t>(n);
    }
    return true;
}

// `extra` goes in as it is, so each header line in it must end in "\r\n". A body of "missing\n" is
// announced as 8 bytes. Without the length, the closing of the connection is what marks the body's
// end.
std::string Answer(int status, const char* reason, const std::string& body, const std::string& extra = {},
                   bool announceLength = true) {
    std::string head = "HTTP/1.1 " + std::to_string(status) + " " + reason + "\r\n" + extra;
    if (announceLength) head += "Content-Length: " + std::to_string(body.size()) + "\r\n";
    return head + "Connection: close\r\n\r\n" + body;
}

}  // namespace

LocalHttpServer::LocalHttpServer(std::chrono::seconds lifetime)
    : deadline_(std::chrono::steady_clock::now() + lifetime) {
    listener_ = Listen(port_);
    // Started last, once the deadline and the listening socket it reads are set. If listening
    // failed there is no thread, and the destructor has nothing to join.
    if (listener_ >= 0) acceptor_ = std::thread([this] { Accept(); });
}

// The order matters: the acceptor is joined first, so no connection can be added afterwards, and
// the listening socket is closed only when nothing polls it any more.
LocalHttpServer::~LocalHttpServer() {
    stopping_ = true;
    if (acceptor_.joinable()) acceptor_.join();
    std::vector<std::thread> connections;
    {
        std::lock_guard lock(mutex_);
        // Taken out under the lock but joined outside it, because Serve locks the same mutex and
        // would otherwise never finish.
        connections.swap(connections_);
    }
    for (auto& t : connections) t.join();
    if (listener_ >= 0) ::close(listener_);
}

std::string LocalHttpServer::Url(const std::string& path) const {
    return "http://127.0.0.1:" + std::to_string(port_) + path;
}

std::vector<std::string> LocalHttpServer::requests() const {
    std::lock_guard lock(mutex_);
    return requests_;
}

// Each request to /collect uses up one status from the front; once they run out the answer is 200.
// A new script replaces what was left of the old one.
void LocalHttpServer::ScriptCollect(std::vector<int> statuses) {
    std::lock_guard lock(mutex_);
    collectStatuses_ = std::move(statuses);
}

std::vector<std::string> LocalHttpServer::collected() const {
    std::lock_guard lock(mutex_);
    return collected_;
}

// Replaces an earlier answer for the same path. The path must match the request's exactly, query
// included.
void LocalHttpServer::Put(const std::string& path, std::string body, int status, double delaySeconds) {
    std::lock_guard lock(mutex_);
    routes_[path] = {std::move(body), status, delaySeconds};
}

// Listens just long enough to learn a free port number and then closes it, which gives tests a
// port that nothing of theirs listens on. Returns 0 if listening failed.
int LocalHttpServer::ClosedPort() {
    int port = 0;
    const int fd = Listen(port);
    if (fd >= 0) ::close(fd);
    return port;
}

void LocalHttpServer::Accept() {
    int accepted = 0;
    while (!stopping_ && std::chrono::steady_clock::now() < deadline_ && accepted < kMaxConnections) {
        pollfd waiting{listener_, POLLIN, 0};
        // Waits at most 20 ms at a time, so a stop or the deadline is noticed even when no client
        // connects.
        if (::poll(&waiting, 1, 20) <= 0) continue;
        const int connection = ::accept4(listener_, nullptr, nullptr, SOCK_CLOEXEC);
        if (connection < 0) continue;
        ++accepted;
        std::lock_guard lock(mutex_);
        connections_.emplace_back([this, connection] { Serve(connection); });
    }
}

void LocalHttpServer::Serve(int connection) {
    // the request head, up to a few kilobytes; the body of a GET is empty
    std::string head;
    char buffer[1024];
    while (head.find("\r\n\r\n") == std::string::npos && head.size() < 8192 && !stopping_) {
        pollfd waiting{connection, POLLIN, 0};
        if (::poll(&waiting, 1, 20) <= 0) continue;
        const ssize_t n = ::recv(connection, buffer, sizeof buffer, 0);
        if (n <= 0) break;
        head.append(buffer, static_cast<std::size_t>(n));
    }
    // a POST's body, as long as its Content-Length says (a megabyte at most)
    std::string requestBody;
    const std::size_t headEnd = head.find("\r\n\r\n");
    if (headEnd != std::string::npos) {
        // The last read may have gone past the blank line, so what follows it is already the start
        // of the body.
        requestBody = head.substr(headEnd + 4);
        head.resize(headEnd + 4);
        std::string lower = head;
        for (char& c : lower) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        const std::size_t length = lower.find("\r\ncontent-length:");
        // 17 is the length of "\r\ncontent-length:", and stoul skips the space after it:
        // "Content-Length: 12" gives 12. Without the header no body is waited for.
        const std::size_t want = length == std::string::npos
                                     ? 0
                                     : std::min<std::size_t>(std::stoul(lower.substr(length + 17)), 1 << 20);
        while (requestBody.size() < want && !stopping_) {
            pollfd waiting{connection, POLLIN, 0};
            if (::poll(&waiting, 1, 20) <= 0) continue;
            const ssize_t n = ::recv(connection, buffer, sizeof buffer, 0);
            if (n <= 0) break;
            requestBody.append(buffer, static_cast<std::size_t>(n));
        }
    }
    // For "GET /text HTTP/1.1" the spaces are at 3 and 9, so the path is the 5 characters from 4,
    // "/text". A request line without two spaces gives an empty path.
    const std::size_t first = head.find(' '), second = head.find(' ', first + 1);
    const std::string path = first == std::string::npos || second == std::string::npos
                                 ? ""
                                 : head.substr(first + 1, second - first - 1);
    std::optional<Route> route;
    {
        std::lock_guard lock(mutex_);
        requests_.push_back(path);
        // Copies the route, so the delay below is waited out without holding the lock.
        if (auto it = routes_.find(path); it != routes_.end()) route = it->second;
    }
    std::string answer;
    if (route) {
        const auto until =
            std::chrono::steady_clock::now() + std::chrono::duration<double>(route->delaySeconds);
        while (!stopping_ && std::chrono::steady_clock::now() < until)
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        answer = Answer(route->status, route->status < 400 ? "OK" : "Error", route->body);
    } else if (path == "/text") {
        answer = Answer(200, "OK", "hello, rider\n", "Content-Type: text/plain\r\n");
    } else if (path == "/bytes") {
        std::string body;
        // Every byte value once, zero and line ends included, so a client that treats the body as
        // text would damage it.
        for (int i = 0; i < 256; ++i) body.push_back(static_cast<char>(i));
        answer = Answer(200, "OK", body, "Content-Type: application/octet-stream\r\n");
    } else if (path == "/broken") {
        answer = Answer(500, "Internal Server Error", "broken\n");
    } else if (path == "/slow") {
        const auto until = std::chrono::steady_clock::now() + std::chrono::duration<double>(slowSeconds);
        while (!stopping_ && std::chrono::steady_clock::now() < until)
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        answer = Answer(200, "OK", "late\n");
    } else if (path == "/big" || path == "/big-unannounced") {
        // The same body either way, but only /big announces its length. For the other, a client
        // learns the size only as the bytes arrive.
        answer = Answer(200, "OK", std::string(bigBytes, 'x'), {}, path == "/big");
    } else if (path == "/loop") {
        // Redirects to itself, so following it ends only when the client gives up.
        answer = Answer(302, "Found", {}, "Location: /loop\r\n");
    } else if (path == "/to-file") {
        answer = Answer(302, "Found", {}, "Location: file:///etc/hostname\r\n");
    } else if (path == "/collect") {
        int status = 200;
        {
            std::lock_guard lock(mutex_);
            if (!collectStatuses_.empty()) {
                status = collectStatuses_.front();
                collectStatuses_.erase(collectStatuses_.begin());
            }
            // Keeps only the bodies it accepted: with a script of 500 then 200, a body sent twice
            // is collected once.
            if (status >= 200 && status < 300) collected_.push_back(requestBody);
        }
        answer = Answer(status, status < 300 ? "OK" : "Internal Server Error", "{}\n");
    } else if (path == "/to-text") {
        answer = Answer(301, "Moved Permanently", {}, "Location: /text\r\n");
    } else {
        answer = Answer(404, "Not Found", "missing\n");
    }
    // Counts only answers handed over in full, not those cut short by a client that left or by a
    // stop.
    if (!stopping_ && SendAll(connection, answer)) ++answered_;
    ::shutdown(connection, SHUT_WR);
    ::close(connection);
}

}  // namespace ls::test
