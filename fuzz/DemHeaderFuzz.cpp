// A DEM header file from memory, parsed into properties the way the DEM catalogue reads a
// ".hdr" file and then given to Elevation/DemHeaderReader.h. A header it accepts must
// describe a grid the sampling can index. BadDataException is the documented refusal.
#include "Elevation/DemHeaderReader.h"
#include "Toolkit/Exceptions.h"
#include "Toolkit/GTProperties.h"
#include "support/FuzzSupport.h"

#include <climits>
#include <cmath>
#include <sstream>

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzz::silenceStandardError();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::istringstream in(fuzz::text(data, size));
    // As the catalogue opens headers: a missing key throws instead of giving a default.
    GTProperties properties("", true);
    in >> properties;

    DemHeaderReader::Result result;
    try {
        result = DemHeaderReader::read(properties);
    } catch (const BadDataException&) {
        return 0;
    }
    const Elevation::DemHeader& h = result.header;
    FUZZ_CHECK(h.columns >= 1 && h.rows >= 1);
    FUZZ_CHECK(h.gridx > 0.0 && h.gridy > 0.0 && std::isfinite(h.gridx) && std::isfinite(h.gridy));
    FUZZ_CHECK(std::isfinite(h.area.x) && std::isfinite(h.area.y));
    FUZZ_CHECK(std::isfinite(h.area.width) && std::isfinite(h.area.height));
    FUZZ_CHECK(h.area.width > 0.0 && h.area.height > 0.0);
    if (result.dialect == DemHeaderReader::MAP_XY_DIALECT)
        FUZZ_CHECK(std::isfinite(result.south) && std::isfinite(result.east));
    FUZZ_CHECK(DemHeaderReader::dataExtension(result.dialect) != nullptr);
    return 0;
}
