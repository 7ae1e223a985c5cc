#include "Fetch/LoopbackServer.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <stdexcept>

namespace {

constexpr auto LIFETIME = std::chrono::minutes(5);
constexpr int POLL_MS = 50;
constexpr std::size_t MAX_REQUEST_BYTES = 16384;

// Waits for fd to become readable (or writable) while the server runs.
bool waitFor(int fd, short events, const std::atomic<bool>& stopping, int timeoutMs) {
    for (int waited = 0; waited < timeoutMs && !stopping; waited += POLL_MS) {
        pollfd p{fd, events, 0};
        const int r = ::poll(&p, 1, POLL_MS);
        if (r > 0) return true;
        if (r < 0) return false;
    }
    return false;
}

bool sendAll(int fd, const char* data, std::size_t length, const std::atomic<bool>& stopping,
             std::atomic<std::uint64_t>& sent) {
    while (length > 0) {
        if (!waitFor(fd, POLLOUT, stopping, 10000)) return false;
        const ssize_t n = ::send(fd, data, length, MSG_NOSIGNAL);
        if (n <= 0) return false;
        sent += static_cast<std::uint64_t>(n);
        data += n;
        length -= static_cast<std::size_t>(n);
    }
    return true;
}

std::string header(const std::string& request, const char* name) {
    std::string lower = request;
    std::transform(lower.begin(), lower.end(), lower.begin(), [](unsigned char c) { return std::tolower(c); });
    const std::string key = std::string("\r\n") + name + ":";
    const std::size_t at = lower.find(key);
    if (at == std::string::npos) return std::string();
    std::size_t start = at + key.size();
    while (start < request.size() && request[start] == ' ') ++start;
    return request.substr(start, request.find("\r\n", start) - start);
}

const char* reason(int status) {
    switch (status) {
    case 200: return "OK";
    case 206: return "Partial Content";
    case 302: return "Found";
    case 404: return "Not Found";
    case 416: return "Range Not Satisfiable";
    default: return "Status";
    }
}

}  // namespace

LoopbackServer::LoopbackServer() {
    listener = ::socket(AF_INET, SOCK_STREAM, 0);
    if (listener < 0) throw std::runtime_error("no socket");
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    address.sin_port = 0;
    socklen_t length = sizeof address;
    if (::bind(listener, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 || ::listen(listener, 16) != 0 ||
        ::getsockname(listener, reinterpret_cast<sockaddr*>(&address), &length) != 0)
        throw std::runtime_error("cannot listen on 127.0.0.1");
    port = ntohs(address.sin_port);
    thread = std::thread([this] { run(); });
}

LoopbackServer::~LoopbackServer() { stop(); }

void LoopbackServer::stop() {
    stopping = true;
    if (thread.joinable()) thread.join();
    if (listener >= 0) ::close(listener);
    listener = -1;
}

void LoopbackServer::serve(const std::string& path, const Reply& reply) {
    std::lock_guard<std::mutex> lock(mutex);
    replies[path] = reply;
}

std::string LoopbackServer::url(const std::string& path) const {
    return "http://127.0.0.1:" + std::to_string(port) + path;
}

void LoopbackServer::resetCounts() {
    requestCount = 0;
    sentBytes = 0;
}

std::string LoopbackServer::lastUserAgent() const {
    std::lock_guard<std::mutex> lock(mutex);
    return userAgent;
}

void LoopbackServer::run() {
    const auto end = std::chrono::steady_clock::now() + LIFETIME;
    while (!stopping && std::chrono::steady_clock::now() < end) {
        if (!waitFor(listener, POLLIN, stopping, POLL_MS)) continue;
        const int connection = ::accept(listener, nullptr, nullptr);
        if (connection < 0) continue;
        answer(connection);
        ::close(connection);
    }
}

void LoopbackServer::answer(int connection) {
    std::string request;
    char buffer[4096];
    while (request.find("\r\n\r\n") == std::string::npos && request.size() < MAX_REQUEST_BYTES) {
        if (!waitFor(connection, POLLIN, stopping, 5000)) return;
        const ssize_t n = ::recv(connection, buffer, sizeof buffer, 0);
        if (n <= 0) return;
        request.append(buffer, static_cast<std::size_t>(n));
    }
    ++requestCount;
    const std::size_t space = request.find(' ');
    const std::string method = request.substr(0, space);
    const std::string path = request.substr(space + 1, request.find(' ', space + 1) - space - 1);
    Reply reply{404, "not here", "", Reply::None};
    {
        std::lock_guard<std::mutex> lock(mutex);
        userAgent = header(request, "user-agent");
        const auto it = replies.find(path);
        if (it != replies.end()) reply = it->second;
    }
    if (reply.fault == Reply::Stalled) {
        // Holds the connection without a byte until the client gives up or the server stops.
        while (!stopping) {
            pollfd p{connection, POLLIN, 0};
            if (::poll(&p, 1, POLL_MS) > 0 && ::recv(connection, buffer, sizeof buffer, 0) <= 0) return;
        }
        return;
    }
    std::string body = reply.body;
    std::string extra;
    int status = reply.status;
    const std::string range = header(request, "range");
    if (status == 200 && range.rfind("bytes=", 0) == 0) {
        const std::size_t dash = range.find('-');
        const std::uint64_t first = std::strtoull(range.c_str() + 6, nullptr, 10);
        std::uint64_t last =
            dash + 1 < range.size() ? std::strtoull(range.c_str() + dash + 1, nullptr, 10) : body.size() - 1;
        if (first >= body.size()) {
            status = 416;
            extra = "Content-Range: bytes */" + std::to_string(body.size()) + "\r\n";
            body.clear();
        } else {
            last = std::min<std::uint64_t>(last, body.size() - 1);
            extra = "Content-Range: bytes " + std::to_string(first) + "-" + std::to_string(last) + "/" +
                    std::to_string(body.size()) + "\r\n";
            body = body.substr(first, last - first + 1);
            status = 206;
        }
    }
    if (!reply.location.empty()) extra += "Location: " + reply.location + "\r\n";
    const std::string head = "HTTP/1.1 " + std::to_string(status) + " " + reason(status) +
                             "\r\nContent-Length: " + std::to_string(body.size()) + "\r\n" +
                             "Accept-Ranges: bytes\r\nConnection: close\r\n" + extra + "\r\n";
    if (!sendAll(connection, head.data(), head.size(), stopping, sentBytes)) return;
    if (method == "HEAD") return;
    const std::size_t length = reply.fault == Reply::Truncated ? body.size() / 2 : body.size();
    sendAll(connection, body.data(), length, stopping, sentBytes);
}
