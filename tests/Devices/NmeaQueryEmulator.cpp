#include "Devices/NmeaQueryEmulator.h"

#include <chrono>
#include <cstdio>

using namespace std::chrono_literals;

void NmeaQueryEmulator::start() {
    running = true;
    worker = std::thread([this] { run(); });
}

void NmeaQueryEmulator::stop() {
    running = false;
    if (worker.joinable()) worker.join();
}

int NmeaQueryEmulator::queries(const std::string& query) const {
    std::lock_guard<std::mutex> lock(m);
    auto it = heardQueries.find(query);
    return it == heardQueries.end() ? 0 : it->second;
}

void NmeaQueryEmulator::answer(const std::string& text, int& linesSent) {
    std::size_t begin = 0;
    while (begin < text.size() && running) {
        std::size_t end = text.find('\n', begin);
        end = end == std::string::npos ? text.size() : end + 1;
        link.send(text.substr(begin, end - begin));
        begin = end;
        if (++linesSent == hangUpAfterLines) {
            std::this_thread::sleep_for(20ms);
            link.unplug();
            running = false;
            return;
        }
        if (lineGapMs > 0) std::this_thread::sleep_for(std::chrono::milliseconds(lineGapMs));
    }
}

void NmeaQueryEmulator::run() {
    std::string heard;
    int linesSent = 0;
    while (running) {
        heard += link.receive(50ms);
        for (;;) {
            const std::size_t end = heard.find("\r\n");
            if (end == std::string::npos) break;
            std::string sentence = heard.substr(0, end);
            heard.erase(0, end + 2);
            const std::size_t star = sentence.find('*');
            if (star == std::string::npos) continue;
            // The query's checksum must be right, or the instrument stays silent.
            unsigned sum = 0;
            for (std::size_t i = 1; i < star; ++i) sum ^= static_cast<unsigned char>(sentence[i]);
            char expected[3];
            std::snprintf(expected, sizeof expected, "%02X", sum);
            if (sentence.substr(star + 1) != expected) continue;
            const std::string query = sentence.substr(0, star);
            {
                std::lock_guard<std::mutex> lock(m);
                ++heardQueries[query];
            }
            auto it = answers.find(query);
            if (it != answers.end()) answer(it->second, linesSent);
            if (!running) return;
        }
    }
}
