#include "Devices/ScriptedPort.h"

#include <algorithm>
#include <chrono>
#include <cstring>
#include <thread>

bool ScriptedPort::open(const std::string&) {
    if (++s->opens == s->failOpen) return false;
    opened = true;
    return true;
}

SerialPort::ConfigureFailure ScriptedPort::configure(const LineSettings&) { return s->failConfigure; }

SerialPort::ReadResult ScriptedPort::read(void* buffer, std::size_t size, int timeoutMs) {
    if (s->chunks.empty()) {
        if (s->closedAtEnd) return {ReadResult::CLOSED, 0};
        std::this_thread::sleep_for(std::chrono::milliseconds(timeoutMs));
        return {ReadResult::TIMEOUT, 0};
    }
    if (++s->reads == s->failRead) return {ReadResult::FAILED, 0};
    std::string& chunk = s->chunks.front();
    const std::size_t n = std::min(size, chunk.size());
    std::memcpy(buffer, chunk.data(), n);
    chunk.erase(0, n);
    if (chunk.empty()) s->chunks.pop_front();
    return {ReadResult::DATA, n};
}

bool ScriptedPort::write(const void* data, std::size_t size, int) {
    if (++s->writes == s->failWrite) return false;
    s->written.append(static_cast<const char*>(data), size);
    return true;
}

bool ScriptedPort::close() {
    if (!opened) return true;
    opened = false;
    ++s->closes;
    return !s->restoreFails;
}
