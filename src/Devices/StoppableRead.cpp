#include "Devices/StoppableRead.h"

#include <algorithm>
#include <chrono>

SerialPort::ReadResult readUnlessStopped(SerialPort& port, void* buffer, std::size_t size, int timeoutMs,
                                         const std::atomic<bool>* go) {
    using Clock = std::chrono::steady_clock;
    const Clock::time_point deadline = Clock::now() + std::chrono::milliseconds(std::max(timeoutMs, 0));
    for (;;) {
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
        const int slice = go ? static_cast<int>(std::clamp<long long>(left, 0, STOP_CHECK_MS)) : std::max(timeoutMs, 0);
        SerialPort::ReadResult r = port.read(buffer, size, slice);
        if (r.status != SerialPort::ReadResult::TIMEOUT) return r;
        if (!go || !*go || Clock::now() >= deadline) return r;
    }
}
