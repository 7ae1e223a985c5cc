// One IGC line, as the reader hands it over, given to every record function; their
// results must keep the promises of Tracks/IGCRecords.h. None of them throws.
#include "Tracks/IGCRecords.h"
#include "support/FuzzSupport.h"

#include <cmath>
#include <string>
#include <string_view>

namespace {

bool onGlobe(double lat, double lon) { return std::fabs(lat) <= 90.0 && std::fabs(lon) <= 180.0; }

// Two digits per field, the year expanded.
bool plausibleDate(const igc::Date& date) {
    return date.day >= 0 && date.day <= 99 && date.month >= 0 && date.month <= 99 && date.year >= 1950 &&
           date.year <= 2049;
}

void dateRecords(std::string_view line) {
    igc::Date date;
    if (igc::readDateHeader(line, date)) {
        FUZZ_CHECK(igc::isDateHeader(line));
        FUZZ_CHECK(plausibleDate(date));
        igc::daysToSeconds(date);
    }
    igc::Date declared;
    if (igc::readFirstCRecord(line, declared)) {
        FUZZ_CHECK(plausibleDate(declared));
        igc::daysToSeconds(declared);
    }
}

void headerText(std::string_view line) {
    const igc::HeaderText which = igc::headerTextOf(line);
    std::string_view text;
    if (igc::readHeaderText(line, which, text)) {
        FUZZ_CHECK(which != igc::HeaderText::None);
        // The text is the tail of the line, never memory beside it.
        FUZZ_CHECK(text.data() >= line.data() && text.data() + text.size() == line.data() + line.size());
        std::string copy(text);
        igc::replaceNonAscii(copy);
        for (char c : copy) FUZZ_CHECK(static_cast<unsigned char>(c) < 128);
    }
}

void comment(std::string_view line) {
    std::string text = "earlier";
    if (igc::readCommentRecord(line, text))
        FUZZ_CHECK(text.size() == 7 + (line.size() == 4 ? 1 : line.size() - 4));
    else
        FUZZ_CHECK(text == "earlier");
}

void turnpoint(std::string_view line) {
    igc::isTurnpointPlaceholder(line);
    igc::Turnpoint tp;
    const bool ok = igc::readTurnpointRecord(line, tp);
    FUZZ_CHECK(tp.hasName == (line.size() >= 18));
    if (ok) FUZZ_CHECK(onGlobe(tp.lat, tp.lon));
    if (!ok) FUZZ_CHECK(std::isnan(tp.lat) && std::isnan(tp.lon));
}

void fix(std::string_view line) {
    // Start from a previous fix whose values are easy to tell apart from read ones.
    igc::Fix f;
    f.hour = -1;
    f.lat = 1000.0;
    f.lon = 1000.0;
    f.pressureAlt = f.gpsAlt = -100000;
    const bool ok = igc::readFixRecord(line, f);
    if (ok) FUZZ_CHECK(f.hasPosition && f.hasAltitudes);
    if (f.hasPosition) FUZZ_CHECK(onGlobe(f.lat, f.lon) && f.hour >= 0);
    if (!f.hasPosition) FUZZ_CHECK(f.lat == 1000.0 && f.lon == 1000.0);
    if (f.hasAltitudes) FUZZ_CHECK(f.hasPosition && f.pressureAlt > -10000 && f.gpsAlt > -10000);
    if (!f.hasAltitudes) FUZZ_CHECK(!f.threeD && f.pressureAlt == -100000 && f.gpsAlt == -100000);
    FUZZ_CHECK(f.hour == -1 || (f.hour <= 99 && f.minute >= 0 && f.minute <= 99 && f.second >= 0 && f.second <= 99));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    // The fuzzer's buffer has exactly the line's length: a read past its end is caught.
    const std::string_view line(reinterpret_cast<const char*>(data), size);
    dateRecords(line);
    headerText(line);
    comment(line);
    turnpoint(line);
    fix(line);
    return 0;
}
