#include "Devices/DeviceTestSupport.h"

#include "Toolkit/Exceptions.h"
#include "support/TestSupport.h"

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
