#include "Devices/DeviceTestSupport.h"

#include "Toolkit/Exceptions.h"
#include "support/TestSupport.h"

#include <chrono>
#include <thread>

std::string runDownload(const std::function<void()>& download) {
    std::string outcome;
    const bool ended = testsupport::returnsWithin(
        testsupport::HANG_GUARD,
        [&] {
            try {
                download();
            } catch (const Exception& e) {
                outcome = e.what();
                if (outcome.empty()) outcome = "<empty message>";
            }
        },
        [] {});
    return ended ? outcome : "<hang>";
}

bool waitUntil(const std::function<bool()>& condition) {
    const auto deadline = std::chrono::steady_clock::now() + testsupport::HANG_GUARD;
    while (!condition()) {
        if (std::chrono::steady_clock::now() >= deadline) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return true;
}
