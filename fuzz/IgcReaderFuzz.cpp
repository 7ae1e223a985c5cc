// A whole IGC file through Tracks/IGCReader.h, once in one piece (as a file in memory is
// read) and once cut into pieces of sizes drawn from the input (as a stream is read): both
// must give the same track and the same diagnostics. The reader never throws.
#include "Tracks/IGCReader.h"
#include "Tracks/Track.h"
#include "Tracks/TrackPoint.h"
#include "support/FuzzSupport.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <sstream>
#include <string>

namespace {

struct Reading {
    std::unique_ptr<Track> track;
    std::string diagnostics;
    int missingDateCalls = 0;
    bool createdWithThisProgram = false;
};

// Piece sizes from 1 byte to a few kilobytes, repeatable for one input.
class PieceSizes {
  public:
    PieceSizes(const std::uint8_t* data, std::size_t size) {
        for (std::size_t i = 0; i < size; ++i) state = (state ^ data[i]) * 1099511628211ULL;  // FNV-1a
        if (state == 0) state = 1;
    }
    std::size_t next() {
        state ^= state << 13;
        state ^= state >> 7;
        state ^= state << 17;
        const unsigned bits = static_cast<unsigned>(state % 13);  // up to 4 KB
        return 1 + static_cast<std::size_t>((state >> 8) % (std::size_t{1} << bits));
    }

  private:
    std::uint64_t state = 14695981039346656037ULL;
};

Reading read(const std::uint8_t* data, std::size_t size, bool inPieces) {
    Reading result;
    std::ostringstream errors;
    IGCReader reader(errors, [&result] { ++result.missingDateCalls; });
    reader.expectBytes(size);
    const char* bytes = reinterpret_cast<const char*>(data);
    if (!inPieces) {
        reader.feed(bytes, size);
    } else {
        PieceSizes sizes(data, size);
        for (std::size_t done = 0; done < size;) {
            const std::size_t piece = std::min(sizes.next(), size - done);
            reader.feed(bytes + done, piece);
            done += piece;
        }
    }
    result.track = reader.finish();
    result.createdWithThisProgram = reader.isCreatedWithThisProgram();
    result.diagnostics = errors.str();
    return result;
}

bool same(double a, double b) { return a == b || (std::isnan(a) && std::isnan(b)); }

bool asciiOnly(const std::string& text) {
    for (char c : text)
        if (static_cast<unsigned char>(c) >= 128) return false;
    return true;
}

void checkPromises(const Reading& r) {
    FUZZ_CHECK(r.missingDateCalls <= 1);
    const Track& track = *r.track;
    for (const TrackPoint* p : track) {
        FUZZ_CHECK(p->getTrack() == &track);
        FUZZ_CHECK(std::fabs(p->lat) <= 90.0f && std::fabs(p->lon) <= 180.0f);
        FUZZ_CHECK(p->altValid ? std::isfinite(p->alt) : p->alt == TrackPoint::NO_ALTITUDE);
    }
    for (const std::string* text : {&track.getPilot(), &track.getType(), &track.getIdent(), &track.getComment()})
        FUZZ_CHECK(asciiOnly(*text));
}

void checkSame(const Reading& a, const Reading& b) {
    FUZZ_CHECK(a.diagnostics == b.diagnostics);
    FUZZ_CHECK(a.missingDateCalls == b.missingDateCalls);
    FUZZ_CHECK(a.createdWithThisProgram == b.createdWithThisProgram);
    const Track& x = *a.track;
    const Track& y = *b.track;
    FUZZ_CHECK(x.size() == y.size());
    for (std::size_t i = 0; i < x.size(); ++i) {
        FUZZ_CHECK(x[i]->time == y[i]->time && x[i]->lat == y[i]->lat && x[i]->lon == y[i]->lon);
        FUZZ_CHECK(x[i]->altValid == y[i]->altValid && x[i]->alt == y[i]->alt);
    }
    FUZZ_CHECK(x.getPilot() == y.getPilot() && x.getType() == y.getType() && x.getIdent() == y.getIdent());
    FUZZ_CHECK(x.getComment() == y.getComment());
    FUZZ_CHECK(x.getTurnpoints().size() == y.getTurnpoints().size());
    for (std::size_t i = 0; i < x.getTurnpoints().size(); ++i) {
        const Waypoint* s = x.getTurnpoints()[i];
        const Waypoint* t = y.getTurnpoints()[i];
        FUZZ_CHECK(s->getName() == t->getName());
        FUZZ_CHECK(same(s->getPosition().lat, t->getPosition().lat) &&
                   same(s->getPosition().lon, t->getPosition().lon));
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const Reading whole = read(data, size, false);
    checkPromises(whole);
    checkSame(whole, read(data, size, true));
    return 0;
}
