#include "Devices/PortLineReader.h"

#include "Devices/StoppableRead.h"

#include <algorithm>
#include <chrono>

bool PortLineReader::takeLine(std::string& line, std::size_t maxLength) {
    const std::size_t lf = pending.find('\n');
    std::size_t length;
    if (lf != std::string::npos && lf < maxLength)
        length = lf + 1;
    else if (pending.size() >= maxLength)
        length = maxLength;
    else
        return false;
    line.assign(pending, 0, length);
    pending.erase(0, length);
    return true;
}

SerialPort::ReadResult::Status PortLineReader::readLine(SerialPort& port, std::string& line, std::size_t maxLength,
                                                        int timeoutMs, const std::atomic<bool>* go) {
    return readLine(port, line, maxLength, timeoutMs, timeoutMs, go);
}

SerialPort::ReadResult::Status PortLineReader::readLine(SerialPort& port, std::string& line, std::size_t maxLength,
                                                        int firstByteMs, int timeoutMs, const std::atomic<bool>* go) {
    using Clock = std::chrono::steady_clock;
    maxLength = std::max<std::size_t>(maxLength, 1);
    line.clear();
    if (takeLine(line, maxLength)) return SerialPort::ReadResult::DATA;
    char buffer[READ_SIZE];
    if (pending.empty()) {
        SerialPort::ReadResult r = readUnlessStopped(port, buffer, sizeof buffer, firstByteMs, go);
        if (r.status != SerialPort::ReadResult::DATA) return r.status;
        pending.append(buffer, r.count);
        if (takeLine(line, maxLength)) return SerialPort::ReadResult::DATA;
    }
    const Clock::time_point deadline = Clock::now() + std::chrono::milliseconds(std::max(timeoutMs, 0));
    for (;;) {
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
        SerialPort::ReadResult r =
            readUnlessStopped(port, buffer, sizeof buffer, static_cast<int>(std::max<long long>(left, 0)), go);
        if (r.status != SerialPort::ReadResult::DATA) return r.status;
        pending.append(buffer, r.count);
        if (takeLine(line, maxLength)) return SerialPort::ReadResult::DATA;
        if (Clock::now() >= deadline) return SerialPort::ReadResult::TIMEOUT;
    }
}
