#include "Tracks/IGCWriter.h"

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <new>
#include <string>
#include <string_view>

#include "Toolkit/CivilTime.h"
#include "Tracks/Track.h"

namespace igc {

const char* const LINE_END = "\r\n";

namespace {

constexpr double THOUSANDTHS_PER_DEGREE = 60000.0;
constexpr long THOUSANDTHS_PER_MINUTE_FIELD = 60000;  // one degree, in minutes x 1000
constexpr std::size_t COMMENT_PIECE = 72;             // characters of comment per L record
constexpr std::size_t TURNPOINT_LINE_MAX = 77;
constexpr std::size_t FIX_LINE_BYTES = 37;  // B record with CR LF
constexpr int ALTITUDE_MIN = -9999;         // what five characters can hold
constexpr int ALTITUDE_MAX = 99999;

// Growing block from the C allocator, handed over as it is at the end.
class Output {
  public:
    explicit Output(std::size_t capacity) { grow(capacity); }
    ~Output() { std::free(data); }

    void put(char c) {
        if (length == capacity) grow(capacity * 2);
        data[length++] = c;
    }
    void put(std::string_view s) {
        if (capacity - length < s.size()) grow(std::max(capacity * 2, length + s.size()));
        if (!s.empty()) std::memcpy(data + length, s.data(), s.size());
        length += s.size();
    }
    // `width` digits of a non-negative value, with leading zeros.
    void digits(long long value, int width) {
        char buf[24];
        int n = 0;
        do {
            buf[n++] = static_cast<char>('0' + value % 10);
            value /= 10;
        } while (value > 0 && n < 20);
        while (n < width) buf[n++] = '0';
        while (n > 0) put(buf[--n]);
    }
    void endLine() { put(std::string_view(LINE_END, 2)); }

    Block release() {
        Block b{data, length};
        if (length > 0) {
            if (char* shrunk = static_cast<char*>(std::realloc(data, length))) b.data = shrunk;
        }
        data = nullptr;
        length = capacity = 0;
        return b;
    }

  private:
    void grow(std::size_t wanted) {
        if (wanted == 0) wanted = 64;
        char* bigger = static_cast<char*>(std::realloc(data, wanted));
        if (!bigger) throw std::bad_alloc();
        data = bigger;
        capacity = wanted;
    }

    char* data = nullptr;
    std::size_t length = 0;
    std::size_t capacity = 0;
};

// Text as written: high bytes become '?', line breaks spaces.
std::string clean(std::string_view text) {
    std::string out(text);
    for (char& c : out) {
        if (static_cast<unsigned char>(c) >= 128)
            c = '?';
        else if (c == '\r' || c == '\n')
            c = ' ';
    }
    return out;
}

void putDate(Output& out, const CivilTime& c) {
    out.digits(c.day, 2);
    out.digits(c.month, 2);
    out.digits(((c.year % 100) + 100) % 100, 2);
}

void putTime(Output& out, const CivilTime& c) {
    out.digits(c.hour, 2);
    out.digits(c.minute, 2);
    out.digits(c.second, 2);
}

// Degrees and minutes x 1000 with the hemisphere letter. A fraction that rounds to a
// whole minute count of 60000 is carried into the degrees.
void putAngle(Output& out, double value, int degreeDigits, char positive, char negative) {
    if (!std::isfinite(value)) value = 0.0;
    const double a = std::fabs(value);
    long long degrees = static_cast<long long>(a);
    long long thousandths = std::llround((a - static_cast<double>(degrees)) * THOUSANDTHS_PER_DEGREE);
    if (thousandths >= THOUSANDTHS_PER_MINUTE_FIELD) {
        ++degrees;
        thousandths -= THOUSANDTHS_PER_MINUTE_FIELD;
    }
    out.digits(degrees, degreeDigits);
    out.digits(thousandths, 5);
    out.put(value > 0 ? positive : negative);
}

// "%05d" of the altitude truncated toward zero, kept within five characters.
void putAltitude(Output& out, float alt) {
    double a = std::isfinite(alt) ? std::trunc(static_cast<double>(alt)) : 0.0;
    if (a < ALTITUDE_MIN) a = ALTITUDE_MIN;
    if (a > ALTITUDE_MAX) a = ALTITUDE_MAX;
    const long long v = static_cast<long long>(a);
    if (v < 0) {
        out.put('-');
        out.digits(-v, 4);
    } else {
        out.digits(v, 5);
    }
}

void putComment(Output& out, const std::string& comment) {
    // High bytes become '?'; a CR before a line feed is dropped, a lone CR is a space.
    std::string text;
    text.reserve(comment.size());
    for (std::size_t i = 0; i < comment.size(); ++i) {
        const char c = comment[i];
        if (c == '\r') {
            if (i + 1 < comment.size() && comment[i + 1] == '\n') continue;
            text += ' ';
        } else {
            text += static_cast<unsigned char>(c) >= 128 ? '?' : c;
        }
    }
    std::size_t pos = 0;
    while (pos < text.size()) {
        const std::size_t lf = text.find('\n', pos);
        const std::size_t stop = std::min(lf == std::string::npos ? text.size() : lf, pos + COMMENT_PIECE);
        if (stop > pos) {
            out.put("LPLT");
            out.put(std::string_view(text).substr(pos, stop - pos));
            out.endLine();
        }
        if (stop == lf) {
            out.put("LPLT");
            out.endLine();
            pos = lf + 1;
        } else {
            pos = stop;
        }
    }
}

}  // namespace

Block writeTrack(const Track& track) {
    std::size_t estimate = 512 + track.getComment().size() * 2 + track.size() * FIX_LINE_BYTES;
    estimate += track.getTurnpoints().size() * (TURNPOINT_LINE_MAX + 2);
    Output out(estimate);

    const CivilTime start = civilFromSeconds(track.empty() ? 0 : track.front()->time);
    out.put("AXXX000Skyvell");
    out.endLine();
    out.put("HFDTE");
    putDate(out, start);
    out.endLine();
    out.put("HFFXA001");
    out.endLine();
    out.put("HFPLTPILOT:");
    out.put(clean(track.getPilot()));
    out.endLine();
    out.put("HFGTYGLIDERTYPE:");
    out.put(clean(track.getType()));
    out.endLine();
    out.put("HFGIDGLIDERID:");
    out.put(clean(track.getIdent()));
    out.endLine();
    out.put("HFDTM100GPSDATUM:WGS84");
    out.endLine();
    putComment(out, track.getComment());

    out.put('C');
    putDate(out, start);
    putTime(out, start);
    out.put("000000000000");
    out.endLine();

    for (const Waypoint* w : track.getTurnpoints()) {
        Output line(TURNPOINT_LINE_MAX + 16);
        line.put('C');
        putAngle(line, w->getPosition().lat, 2, 'N', 'S');
        putAngle(line, w->getPosition().lon, 3, 'E', 'W');
        line.put(clean(w->getName()));
        Block b = line.release();
        out.put(std::string_view(b.data, std::min(b.length, TURNPOINT_LINE_MAX)));
        std::free(b.data);
        out.endLine();
    }

    // Each field gets its own altitude, whichever the fixes show; without a barometer the
    // pressure field repeats the GNSS altitude.
    const bool barometer = track.hasPressureAltitudes();
    for (unsigned i = 0; i < track.size(); ++i) {
        const TrackPoint* p = track[i];
        out.put('B');
        putTime(out, civilFromSeconds(p->time));
        putAngle(out, p->lat, 2, 'N', 'S');
        putAngle(out, p->lon, 3, 'E', 'W');
        const float gnss = track.getGnssAltitude(i);
        const float pressure = barometer ? track.getPressureAltitude(i) : gnss;
        if (!std::isnan(gnss)) {
            out.put('A');
            putAltitude(out, pressure);
            putAltitude(out, gnss);
        } else if (barometer && !std::isnan(pressure)) {
            out.put('V');
            putAltitude(out, pressure);
            out.put("00000");
        } else {
            out.put("V0000000000");
        }
        out.endLine();
    }
    return out.release();
}

}  // namespace igc
