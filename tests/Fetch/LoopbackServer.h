// A small HTTP/1.1 server on 127.0.0.1 for the fetch tests and benchmark: fixed replies by
// path, byte ranges, and the faults a web source can show (cut bodies, stalls, redirects).
// One connection at a time, each closed after its reply; it stops with the object, and on
// its own after a generous lifetime so that a test that hangs cannot keep it.
#pragma once

#include <atomic>
#include <cstdint>
#include <map>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

class LoopbackServer {
  public:
    struct Reply {
        enum Fault {
            None,
            Truncated,  // announces the whole body, sends half of it and closes
            Stalled,    // reads the request and never answers
        };
        int status = 200;
        std::string body;
        std::string location;  // sent with a 3xx status
        Fault fault = None;
    };

    LoopbackServer();
    ~LoopbackServer();
    LoopbackServer(const LoopbackServer&) = delete;
    LoopbackServer& operator=(const LoopbackServer&) = delete;

    // Answers path with reply from now on; any other path gets 404.
    void serve(const std::string& path, const Reply& reply);
    void serve(const std::string& path, const std::string& body) { serve(path, Reply{200, body, "", Reply::None}); }
    // "http://127.0.0.1:PORT" followed by path.
    std::string url(const std::string& path) const;
    // Stops answering and closes the port.
    void stop();

    int requests() const { return requestCount.load(); }
    std::uint64_t bytesSent() const { return sentBytes.load(); }
    void resetCounts();
    std::string lastUserAgent() const;

  private:
    void run();
    void answer(int connection);

    int listener = -1;
    int port = 0;
    std::atomic<bool> stopping{false};
    std::atomic<int> requestCount{0};
    std::atomic<std::uint64_t> sentBytes{0};
    mutable std::mutex mutex;
    std::map<std::string, Reply> replies;
    std::string userAgent;
    std::thread thread;
};
