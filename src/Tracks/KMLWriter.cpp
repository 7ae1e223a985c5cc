#include "Tracks/KMLWriter.h"

#include "Document/SVDocument.h"
#include "Toolkit/Exceptions.h"
#include "Tracks/GPXTime.h"
#include "Tracks/Track.h"
#include "Tracks/XMLText.h"
#include "Waypoint/Waypoint.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace {

constexpr const char* TRACK_LINE_WIDTH = "3";
// Seconds over which the vertical speed that colours a track is averaged, as the graph does.
constexpr double VARIO_WINDOW = 10.0;
constexpr const char* ROUTE_COLOUR = "ff00ffff";  // yellow, opaque (aabbggrr)
// The curtain under a track: its colour at a third of full opacity.
constexpr unsigned CURTAIN_ALPHA = 0x55;

// KML colours are aabbggrr in hexadecimal.
std::string kmlColour(const GTColor& c, unsigned alpha) {
    auto channel = [](float v) { return static_cast<unsigned>(std::lround(std::clamp(v, 0.0f, 1.0f) * 255)); };
    char text[9];
    std::snprintf(text, sizeof text, "%02x%02x%02x%02x", alpha, channel(c.getBlue()), channel(c.getGreen()),
                  channel(c.getRed()));
    return text;
}

// "lon lat alt" (separator ' ') for gx:coord, "lon,lat,alt" (',') for coordinates.
std::string coordinate(double lat, double lon, double alt, char separator) {
    char text[96];
    std::snprintf(text, sizeof text, "%.7f%c%.7f%c%.1f", lon, separator, lat, separator, alt);
    return text;
}

std::string timeText(long seconds) {
    char text[gpxtime::TEXT_LENGTH + 1];
    return std::string(text, gpxtime::formatTime(seconds, text));
}

class Writer {
  public:
    Writer(const KMLOptions& o, std::ostream& s) : options(o), out(s) {
        const GTColorGradient& g = options.varioGradient;
        if (g.getNumColors() >= 2) {
            lowest = g.getPosition(0);
            highest = g.getPosition(g.getNumColors() - 1);
        }
    }

    void document(const SVDocument& doc) {
        out << "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
               "<kml xmlns=\"http://www.opengis.net/kml/2.2\" xmlns:gx=\"http://www.google.com/kml/ext/2.2\">\n"
               "<Document>\n";
        element("name", options.name);
        styles();
        for (unsigned i = 0; i < doc.getTrackNumber(); ++i) track(*doc.getTrack(i), i);
        waypoints(doc);
        for (const KMLRoute& r : options.routes) route(r);
        out << "</Document>\n</kml>\n";
    }

  private:
    void element(const char* name, const std::string& text) {
        out << '<' << name << '>' << xmltext::escapedText(text) << "</" << name << ">\n";
    }

    float stepValue(int step) const {
        if (!(highest > lowest)) return lowest;
        return lowest + (highest - lowest) * (static_cast<float>(step) + 0.5f) / KMLWriter::COLOUR_STEPS;
    }

    int stepOf(float verticalSpeed) const {
        if (!(highest > lowest) || std::isnan(verticalSpeed)) return stepOfLevel();
        const float at = (verticalSpeed - lowest) / (highest - lowest) * KMLWriter::COLOUR_STEPS;
        return std::clamp(static_cast<int>(std::floor(at)), 0, KMLWriter::COLOUR_STEPS - 1);
    }

    int stepOfLevel() const {
        if (!(highest > lowest)) return 0;
        return std::clamp(static_cast<int>(std::floor(-lowest / (highest - lowest) * KMLWriter::COLOUR_STEPS)), 0,
                          KMLWriter::COLOUR_STEPS - 1);
    }

    void styles() {
        for (int step = 0; step < KMLWriter::COLOUR_STEPS; ++step) {
            const GTColor colour = options.varioGradient.getColor(stepValue(step));
            out << "<Style id=\"vz" << step << "\"><LineStyle><color>" << kmlColour(colour, 0xff) << "</color><width>"
                << TRACK_LINE_WIDTH << "</width></LineStyle><PolyStyle><color>" << kmlColour(colour, CURTAIN_ALPHA)
                << "</color><outline>0</outline></PolyStyle></Style>\n";
        }
        out << "<Style id=\"route\"><LineStyle><color>" << ROUTE_COLOUR
            << "</color><width>2</width></LineStyle></Style>\n";
    }

    // Fix i has an altitude the track can be drawn at.
    static bool drawable(const Track& t, unsigned i) { return t[i]->altValid && std::isfinite(t[i]->alt); }

    void track(const Track& t, unsigned index) {
        out << "<Folder>\n";
        element("name", t.getPilot().empty() ? "Track " + std::to_string(index + 1) : t.getPilot());
        if (!t.getComment().empty()) element("description", t.getComment());
        std::vector<unsigned> fixes;
        timed = false;
        for (unsigned i = 0; i < t.size(); ++i) {
            if (drawable(t, i)) fixes.push_back(i);
            timed |= t[i]->getTime() != 0;
        }
        const std::vector<int> steps = segmentSteps(t, fixes);
        // Runs of segments of one colour; each run ends on the fix the next one starts from.
        std::size_t start = 0;
        for (std::size_t k = 0; k < steps.size(); ++k) {
            if (k + 1 == steps.size() || steps[k + 1] != steps[k]) {
                run(t, fixes, start, k + 1, steps[k]);
                start = k + 1;
            }
        }
        out << "</Folder>\n";
    }

    // The colour step of each segment between two drawable fixes: its vertical speed over
    // VARIO_WINDOW seconds around it (a single second of a noisy log says little), or over
    // the segment alone when the fixes have no usable times.
    std::vector<int> segmentSteps(const Track& t, const std::vector<unsigned>& fixes) const {
        std::vector<int> steps;
        if (fixes.size() < 2) return steps;
        steps.reserve(fixes.size() - 1);
        std::size_t first = 0;
        std::size_t last = 0;
        for (std::size_t k = 0; k + 1 < fixes.size(); ++k) {
            const double middle = 0.5 * (static_cast<double>(t[fixes[k]]->time) + t[fixes[k + 1]]->time);
            while (first < k && t[fixes[first]]->time < middle - VARIO_WINDOW / 2) ++first;
            if (last < k + 1) last = k + 1;
            while (last + 1 < fixes.size() && t[fixes[last + 1]]->time <= middle + VARIO_WINDOW / 2) ++last;
            const TrackPoint& a = *t[fixes[first]];
            const TrackPoint& b = *t[fixes[last]];
            float speed = b.time > a.time ? static_cast<float>((b.alt - a.alt) / static_cast<double>(b.time - a.time))
                                          : t.getAverageVerticalSpeed(fixes[k], fixes[k + 1]);
            steps.push_back(stepOf(speed));
        }
        return steps;
    }

    // The fixes from..to (indexes into fixes) as one placemark of colour step.
    void run(const Track& t, const std::vector<unsigned>& fixes, std::size_t from, std::size_t to, int step) {
        if (!timed) {
            lineString(t, fixes, from, to, step, options.extrude);
            return;
        }
        out << "<Placemark><styleUrl>#vz" << step << "</styleUrl>";
        out << "<gx:Track><altitudeMode>absolute</altitudeMode>\n";
        for (std::size_t k = from; k <= to; ++k) out << "<when>" << timeText(t[fixes[k]]->getTime()) << "</when>\n";
        for (std::size_t k = from; k <= to; ++k) {
            const TrackPoint& p = *t[fixes[k]];
            out << "<gx:coord>" << coordinate(p.lat, p.lon, p.alt, ' ') << "</gx:coord>\n";
        }
        out << "</gx:Track></Placemark>\n";
        // A time-stamped track has no curtain of its own: a line string under it draws one.
        if (options.extrude) lineString(t, fixes, from, to, step, true);
    }

    // The same fixes as a line string: for a log without times, or as the curtain.
    void lineString(const Track& t, const std::vector<unsigned>& fixes, std::size_t from, std::size_t to, int step,
                    bool extrude) {
        out << "<Placemark><styleUrl>#vz" << step << "</styleUrl><LineString><extrude>" << (extrude ? 1 : 0)
            << "</extrude><altitudeMode>absolute</altitudeMode><coordinates>\n";
        for (std::size_t k = from; k <= to; ++k) {
            const TrackPoint& p = *t[fixes[k]];
            out << coordinate(p.lat, p.lon, p.alt, ',') << '\n';
        }
        out << "</coordinates></LineString></Placemark>\n";
    }

    void point(const GTCoordinates& c) {
        const bool known = std::isfinite(c.alt);
        out << "<Point><altitudeMode>" << (known ? "absolute" : "clampToGround") << "</altitudeMode><coordinates>"
            << coordinate(c.lat, c.lon, known ? c.alt : 0.0, ',') << "</coordinates></Point>";
    }

    void waypoints(const SVDocument& doc) {
        if (doc.getWaypointList().empty()) return;
        out << "<Folder>\n<name>Waypoints</name>\n";
        for (const Waypoint* w : doc.getWaypointList()) {
            out << "<Placemark>";
            element("name", w->getName());
            std::string text = w->getComment();
            if (!text.empty() && !w->getDescription().empty()) text += '\n';
            text += w->getDescription();
            if (!text.empty()) element("description", text);
            if (w->getTime() != 0) out << "<TimeStamp><when>" << timeText(w->getTime()) << "</when></TimeStamp>";
            point(w->getPosition());
            out << "</Placemark>\n";
        }
        out << "</Folder>\n";
    }

    void route(const KMLRoute& r) {
        if (r.points.empty()) return;
        out << "<Folder>\n";
        element("name", r.name);
        out << "<Placemark>";
        element("name", r.name);
        out << "<styleUrl>#route</styleUrl><LineString><tessellate>1</tessellate>"
               "<altitudeMode>clampToGround</altitudeMode><coordinates>\n";
        for (const GTCoordinates& c : r.points) out << coordinate(c.lat, c.lon, 0.0, ',') << '\n';
        if (r.closed) out << coordinate(r.points.front().lat, r.points.front().lon, 0.0, ',') << '\n';
        out << "</coordinates></LineString></Placemark>\n";
        for (std::size_t i = 0; i < r.points.size(); ++i) {
            out << "<Placemark>";
            element("name", "TP" + std::to_string(i + 1));
            point(r.points[i]);
            out << "</Placemark>\n";
        }
        out << "</Folder>\n";
    }

    const KMLOptions& options;
    std::ostream& out;
    float lowest = 0.0f;
    float highest = 0.0f;
    bool timed = false;  // the current track has times
};

}  // namespace

GTColorGradient KMLOptions::defaultVarioGradient() {
    GTColorGradient gradient;
    gradient.addColor(GTColor(1, 0, 0), -3);
    gradient.addColor(GTColor(1, 1, 1), 0);
    gradient.addColor(GTColor(0, 0, 1), 3);
    return gradient;
}

void KMLWriter::write(const SVDocument& doc, const KMLOptions& options, std::ostream& out) {
    Writer(options, out).document(doc);
    out.flush();
    if (!out) throw IOException("Could not write KML data");
}
