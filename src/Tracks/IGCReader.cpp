#include "Tracks/IGCReader.h"

#include <cstring>
#include <limits>
#include <ostream>
#include <utility>
#include <vector>

#include "Toolkit/TimeConstants.h"
#include "Tracks/Track.h"
#include "Waypoint/Waypoint.h"

namespace {
constexpr std::string_view SKYVELL_A_RECORD = "AXXX000Skyvell";
}  // namespace

IGCReader::IGCReader(std::ostream& errors, std::function<void()> missingDate)
    : err(errors), onMissingDate(std::move(missingDate)), track(std::make_unique<Track>()) {}

IGCReader::~IGCReader() = default;

void IGCReader::expectBytes(std::size_t bytes) {
    const std::size_t fixes = bytes / MIN_FIX_LINE_BYTES + 1;
    track->reserveFixes(fixes);
    pressureAltitudes.reserve(pressureAltitudes.size() + fixes);
}

namespace {

// Finds line ends quickly: the next line feed is searched once and remembered, so
// files without line feeds (CR alone) are not scanned again for every line.
class LineEndFinder {
  public:
    explicit LineEndFinder(const char* end) : end(end), nextLF(nullptr) {}

    // The first CR or LF at or after p, or end.
    const char* find(const char* p) {
        if (nextLF == nullptr || nextLF < p) {
            const void* lf = std::memchr(p, '\n', static_cast<std::size_t>(end - p));
            nextLF = lf ? static_cast<const char*>(lf) : end;
        }
        const void* cr = std::memchr(p, '\r', static_cast<std::size_t>(nextLF - p));
        return cr ? static_cast<const char*>(cr) : nextLF;
    }

  private:
    const char* end;
    const char* nextLF;
};

}  // namespace

void IGCReader::feed(const char* data, std::size_t length) {
    const char* p = data;
    const char* const end = data + length;
    LineEndFinder finder(end);

    if (hasPending) {
        if (pendingEndedWithCR) {
            if (p < end && *p == '\n') ++p;  // the second half of CR LF
        } else {
            const char* e = finder.find(p);
            pending.append(p, e);
            if (e == end) return;
            if (*e == '\r' && e + 1 == end) {
                pendingEndedWithCR = true;
                return;
            }
            p = e + 1 + (*e == '\r' && e[1] == '\n');
        }
        hasPending = false;
        pendingEndedWithCR = false;
        line(pending);
        pending.clear();
    }

    while (p < end) {
        const char* e = finder.find(p);
        if (e == end || (*e == '\r' && e + 1 == end)) {
            pending.assign(p, e);
            hasPending = true;
            pendingEndedWithCR = e != end;
            return;
        }
        line(std::string_view(p, static_cast<std::size_t>(e - p)));
        p = e + 1 + (*e == '\r' && e[1] == '\n');
    }
}

void IGCReader::line(std::string_view text) {
    ++lineNumber;
    if (lineNumber == 1 && text.substr(0, SKYVELL_A_RECORD.size()) == SKYVELL_A_RECORD) createdWithThisProgram = true;
    if (text.empty()) return;
    switch (text[0]) {
    case 'H': headerRecord(text); break;
    case 'B': fixRecord(text); break;
    case 'L': igc::readCommentRecord(text, comment); break;
    case 'C': cRecord(text); break;
    default: break;
    }
}

void IGCReader::setDate(const igc::Date& date) {
    dayStart = igc::daysToSeconds(date);
    dateKnown = true;
}

void IGCReader::headerRecord(std::string_view text) {
    if (igc::isDateHeader(text)) {
        if (dateKnown) return;
        igc::Date date;
        if (igc::readDateHeader(text, date))
            setDate(date);
        else
            err << "Error while parsing DTE record\n";
        return;
    }
    const igc::HeaderText which = igc::headerTextOf(text);
    if (which == igc::HeaderText::None) return;
    std::string_view value;
    if (!igc::readHeaderText(text, which, value)) {
        err << "Exception at line " << lineNumber << " while parsing '" << text << "'\n";
        return;
    }
    std::string& target = which == igc::HeaderText::Pilot        ? pilot
                          : which == igc::HeaderText::GliderType ? gliderType
                                                                 : gliderId;
    target.assign(value);
}

void IGCReader::fixRecord(std::string_view text) {
    if (!dateKnown && !missingDateShown) {
        missingDateShown = true;
        if (onMissingDate) onMissingDate();
    }
    // Fields a malformed record lacks keep the previous fix's values.
    igc::Fix fix = lastFix;
    if (!igc::readFixRecord(text, fix)) err << "Input failure at line " << lineNumber << ": " << text << '\n';

    // A fix earlier in the day than the one before it is on the next day.
    if (!firstFix && fix.hour < lastFix.hour) ++dayOffset;
    firstFix = false;
    lastFix = fix;

    const long long time = dayStart + dayOffset * SECONDS_PER_DAY + fix.hour * SECONDS_PER_HOUR +
                           fix.minute * SECONDS_PER_MINUTE + fix.second;
    TrackPoint* p = track->addFix(static_cast<long>(time), static_cast<float>(fix.lat), static_cast<float>(fix.lon));
    // Until the altitudes are chosen, the fix holds its GPS altitude and whether it is 3D.
    const bool threeD = fix.threeD && fix.hasAltitudes;
    p->altValid = threeD;
    p->alt = static_cast<float>(fix.gpsAlt);
    pressureAltitudes.push_back(fix.hasAltitudes ? static_cast<float>(fix.pressureAlt)
                                                 : std::numeric_limits<float>::quiet_NaN());
    anyBarometer |= fix.hasAltitudes && fix.pressureAlt != 0;
    if (threeD) {
        anyGpsAltitude |= fix.gpsAlt != 0;
        anyPressureAltitude |= fix.pressureAlt != 0;
    }

    // Fixes before the first readable position take that position.
    if (!fix.hasPosition && !anyPosition) {
        ++unpositionedLeadingFixes;
    } else if (fix.hasPosition && !anyPosition) {
        anyPosition = true;
        for (std::size_t i = 0; i < unpositionedLeadingFixes; ++i) {
            (*track)[i]->lat = p->lat;
            (*track)[i]->lon = p->lon;
        }
    }
}

void IGCReader::cRecord(std::string_view text) {
    if (!firstCRecordRead) {
        igc::Date date;
        if (!igc::readFirstCRecord(text, date)) {
            err << "Error while parsing first C record\n";
            return;  // the next C record is taken as the first again
        }
        firstCRecordRead = true;
        if (!dateKnown) setDate(date);
        return;
    }
    if (igc::isTurnpointPlaceholder(text)) return;
    igc::Turnpoint tp;
    const bool ok = igc::readTurnpointRecord(text, tp);
    if (!tp.hasName) err << "No name for secondary C record:" << text << '\n';
    if (!ok) err << "Error while parsing secondary C record:" << text << '\n';
    auto* w = new WaypointImpl(tp.name, GTCoordinates(tp.lat, tp.lon, 0.0));
    w->setTime(0);
    track->getTurnpoints().push_back(w);
}

void IGCReader::chooseAltitudes() {
    // GPS altitudes when any 3D fix has one, else pressure altitudes, else none.
    const int mode = anyGpsAltitude ? 1 : anyPressureAltitude ? 2 : 0;
    std::vector<float> gnss;
    if (mode == 2) gnss.reserve(track->size());
    for (std::size_t i = 0; i < track->size(); ++i) {
        TrackPoint* p = (*track)[i];
        if (mode == 2) gnss.push_back(p->altValid ? p->alt : std::numeric_limits<float>::quiet_NaN());
        if (!p->altValid || mode == 0) {
            p->altValid = false;
            p->alt = TrackPoint::NO_ALTITUDE;
        } else if (mode == 2) {
            p->alt = pressureAltitudes[i];
        }
    }
    if (anyBarometer) track->setPressureAltitudes(std::move(pressureAltitudes));
    pressureAltitudes = {};
    if (mode == 2) {
        track->adoptPressureFallback(std::move(gnss));
        err << "GNSS altitudes all zero: the pressure altitudes are used\n";
    }
}

std::unique_ptr<Track> IGCReader::finish() {
    if (hasPending) {
        hasPending = false;
        line(pending);
        pending.clear();
    }
    chooseAltitudes();
    for (std::string* text : {&comment, &pilot, &gliderType, &gliderId}) igc::replaceNonAscii(*text);
    track->setComment(comment);
    track->setPilot(pilot);
    track->setIdent(gliderId);
    track->setType(gliderType);
    return std::move(track);
}
