// One line of an instrument's text answer, given to every line reader of the devices:
// the Compeo waypoint line, the Palm point line and the NMEA position field. Whatever
// they accept is on the globe; none of them throws or reads past the line.
#include "Devices/IQCompeoIO.h"
#include "Devices/NMEAGenericIO.h"
#include "Devices/PalmIO.h"
#include "Waypoint/Waypoint.h"
#include "support/FuzzSupport.h"

#include <cmath>
#include <memory>
#include <string>

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzz::silenceStandardError();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string line = fuzz::text(data, size);
    if (std::unique_ptr<Waypoint> w{IQCompeoIO::parseWaypointLine(line)}) {
        const GTCoordinates& c = w->getPosition();
        FUZZ_CHECK(std::fabs(c.lat) <= 90 && std::fabs(c.lon) <= 180);
        FUZZ_CHECK(std::isnan(c.alt) || (c.alt >= -20000 && c.alt <= 30000));
        FUZZ_CHECK(w->getComment().size() <= IQCompeoIO::COMMENT_WIDTH);
    }
    PalmIO::Point p;
    if (PalmIO::parseLine(line, p)) FUZZ_CHECK(std::fabs(p.lat) <= 90 && std::fabs(p.lon) <= 180);
    double lat = 0, lon = 0;
    if (NMEAGenericIO::parseLatLong(line.c_str(), lat, lon)) FUZZ_CHECK(std::fabs(lat) <= 90 && std::fabs(lon) <= 180);
    return 0;
}
