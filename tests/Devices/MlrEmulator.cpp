#include "Devices/MlrEmulator.h"

#include <chrono>
#include <cmath>

using namespace std::chrono_literals;

namespace {

constexpr std::int64_t MLR_EPOCH = 315964800;  // 1980-01-06 00:00:00 UTC, as `date -u -d 1980-01-06 +%s` gives
const char* const START_19200 = "$PMLR,24,02,0100,0398\r\n";
const char* const START_38400 = "$PMLR,24,02,0101,0399\r\n";
const char* const STOP = "$PMLR,06,00,02A9\r\n";

void put32(std::string& s, std::uint32_t v) {
    for (int shift = 24; shift >= 0; shift -= 8) s += static_cast<char>((v >> shift) & 0xFF);
}

std::uint32_t rawAngle(double degrees) {
    if (degrees < 0) degrees += 360;
    return static_cast<std::uint32_t>(std::llround(degrees / 360.0 * 4294967295.0));
}

}  // namespace

MlrEmulator::MlrEmulator() = default;

MlrEmulator::~MlrEmulator() { stop(); }

std::string MlrEmulator::sentence(std::string payload) {
    unsigned sum = 0;
    for (unsigned char c : payload) sum += c;
    payload += static_cast<char>((sum >> 8) & 0xFF);
    payload += static_cast<char>(sum & 0xFF);
    return payload + "\r\n";
}

std::string MlrEmulator::positionRecord(std::int64_t time, double lat, double lon, int altDm) {
    std::string r;
    put32(r, static_cast<std::uint32_t>(time - MLR_EPOCH));
    put32(r, rawAngle(lat));
    put32(r, rawAngle(lon));
    const std::uint32_t alt = static_cast<std::uint32_t>(std::abs(altDm)) | (altDm < 0 ? 0x800000u : 0u);
    r += static_cast<char>(alt >> 16);
    r += static_cast<char>((alt >> 8) & 0xFF);
    r += static_cast<char>(alt & 0xFF);
    return r;
}

std::string MlrEmulator::trackPointsSentence(const std::vector<MlrFix>& points) {
    std::string s = std::string("\x8b\x01T\x01", 4) + '\0' + static_cast<char>(points.size()) + std::string(2, '\0');
    for (const MlrFix& f : points)
        s += positionRecord(f.time, f.lat, f.lon, f.altDm) + static_cast<char>(f.newTrack ? 1 : 0) +
             std::string(2, '\0');
    s.resize(18 * points.size() + 6);  // the last point's spare bytes are where the checksum goes
    return sentence(s);
}

void MlrEmulator::start() {
    running = true;
    worker = std::thread([this] { run(); });
}

void MlrEmulator::stop() {
    running = false;
    if (worker.joinable()) worker.join();
}

void MlrEmulator::run() {
    std::string heard;
    std::size_t nextBroadcast = 0;
    bool inBinaryMode = false;  // from a start command to the next stop command
    while (running) {
        if (fault != SILENT && !inBinaryMode) {
            if (broadcast.empty()) {
                link.send("$GPRMC,120000,A,4530.000,N,00615.000,E,0.0,0.0,130707,,*2C\r\n");
            } else {
                link.send(broadcast[nextBroadcast++ % broadcast.size()]);
            }
        }
        heard += link.receive(50ms);
        for (;;) {
            std::size_t start = heard.find(START_19200);
            if (start == std::string::npos) start = heard.find(START_38400);
            std::size_t stopAt = heard.find(STOP);
            if (stopAt != std::string::npos && (start == std::string::npos || stopAt < start)) {
                ++stops;
                inBinaryMode = false;
                heard.erase(0, stopAt + std::string(STOP).size());
                continue;
            }
            if (start == std::string::npos) break;
            ++starts;
            heard.erase(0, start + std::string(START_19200).size());
            if (fault == IGNORE_START || fault == SILENT || inBinaryMode) continue;
            inBinaryMode = true;
            transfer();
            if (fault == HANG_UP_MID_TRANSFER) return;
        }
        if (heard.size() > 4096) heard.erase(0, heard.size() - 64);
    }
}

void MlrEmulator::transfer() {
    auto pause = [this] { std::this_thread::sleep_for(std::chrono::milliseconds(pauseBetweenSentencesMs)); };
    if (!rawTransfer.empty()) {
        link.send(rawTransfer);
        return;
    }
    link.send(sentence(std::string("\x8b\x01T\x01"
                                   "DEBUT",
                                   9)));
    if (fault == SILENT_AFTER_DEBUT) {
        while (running) std::this_thread::sleep_for(20ms);
        return;
    }
    for (std::size_t i = 0; i < fixes.size(); i += pointsPerSentence) {
        std::vector<MlrFix> part(fixes.begin() + i, fixes.begin() + std::min(fixes.size(), i + pointsPerSentence));
        std::string s = trackPointsSentence(part);
        if (fault == BAD_CHECKSUM && i > 0) s[s.size() - 3] ^= 0x55;
        if (fault == HANG_UP_MID_TRANSFER && i > 0) {
            link.send(s.substr(0, s.size() / 2));
            pause();
            link.unplug();
            return;
        }
        link.send(s);
        pause();
    }
    link.send(sentence(std::string("\x8b\x01T\x01"
                                   "FIN",
                                   7)));
}
