#include "Analysis/DocumentTableText.h"

#include "SVClasses/SVUnits.h"
#include "Toolkit/ClockText.h"
#include "Tracks/Track.h"
#include "Waypoint/Waypoint.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace DocumentTableText {

const std::vector<Column>& trackColumns() {
    static const std::vector<Column> columns = {{"Points", 40}, {"Pilot", 95},    {"Type", 57},   {"Ident", 56},
                                                {"Start", 112}, {"Duration", 72}, {"Length", 64}, {"Comment", 264}};
    return columns;
}

const std::vector<std::string>& waypointColumns() {
    static const std::vector<std::string> columns = {"Name",     "Symbol",    "Comment",   "Description",
                                                     "Latitude", "Longitude", "Elevation", "Date"};
    return columns;
}

int defaultWidth(const std::string& title) {
    for (const Column& c : trackColumns())
        if (title == c.title) return c.width;
    return 0;
}

std::vector<std::string> visibleTrackColumns(const std::vector<std::string>& stored) {
    std::vector<std::string> visible;
    for (const std::string& title : stored)
        if (defaultWidth(title) > 0 && std::find(visible.begin(), visible.end(), title) == visible.end())
            visible.push_back(title);
    if (visible.empty())
        for (const Column& c : trackColumns()) visible.emplace_back(c.title);
    return visible;
}

std::string duration(double seconds) {
    if (!std::isfinite(seconds) || seconds < 0 || seconds > 1e9) return "--:--:--";
    return durationText(std::trunc(seconds));  // whole seconds gone by
}

GTPositionFormater coordinateFormater(const GTPositionFormater& user) {
    const int type = user.getType();
    return GTPositionFormater(type >= 0 && type <= GTPositionFormater::DegreeMinuteSecond
                                  ? static_cast<GTPositionFormater::Type>(type)
                                  : GTPositionFormater::Degree);
}

std::string trackCell(Track& track, const std::string& column, const SVUnits& u) {
    if (column == "Points") return std::to_string(track.size());
    if (column == "Pilot") return track.getPilot();
    if (column == "Type") return track.getType();
    if (column == "Ident") return track.getIdent();
    if (column == "Comment") return track.getComment();
    if (column == "Duration") return duration(track.getDuration());
    if (column == "Length") return u.getDistanceUnit().format(track.getLength(), 5);
    return "";
}

std::string waypointCell(const Waypoint& w, const std::string& column, const SVUnits& u) {
    if (column == "Name") return w.getName();
    if (column == "Comment") return w.getComment();
    if (column == "Description") return w.getDescription();
    const GTCoordinates& p = w.getPosition();
    const GTPositionFormater position = coordinateFormater(u.getPositionFormater());
    if (column == "Latitude") return position.formatLatitude(p.getLatitude(), true);
    if (column == "Longitude") return position.formatLongitude(p.getLongitude(), true);
    if (column == "Elevation") return u.getAltitudeUnit().format(p.getAlt(), 5);
    return "";
}

bool waypointSortNumber(const Waypoint& w, const std::string& column, double& number) {
    const GTCoordinates& p = w.getPosition();
    if (column == "Latitude")
        number = p.getLatitude();
    else if (column == "Longitude")
        number = p.getLongitude();
    else if (column == "Elevation")
        number = p.getAlt();
    else if (column == "Date")
        number = static_cast<double>(w.getTime());
    else
        return false;
    return true;
}

}  // namespace DocumentTableText
