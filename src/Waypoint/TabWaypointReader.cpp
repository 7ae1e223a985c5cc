#include "Waypoint/TabWaypointReader.h"

#include "Toolkit/Exceptions.h"
#include "Waypoint/TabCoordinates.h"
#include "Waypoint/TabFileReader.h"
#include "Waypoint/TabReaderSupport.h"
#include "Waypoint/Waypoint.h"

#include <limits>

GeoDB* TabWaypointReader::read(const std::string& path) {
    TabFileReader reader(path);
    const int dlat = reader.getFieldNumber("DLAT");
    const int dlon = reader.getFieldNumber("DLON");
    const int lat = reader.getFieldNumber("LAT");
    const int lon = reader.getFieldNumber("LON");
    const int name = reader.getFieldNumber("NAME");
    const int elev = reader.getFieldNumber("ELEV");
    if (name < 0)
        throw BadDataException("Could not parse waypoints because there is no 'NAME' column in file : " + path);
    const bool decimal = dlat >= 0 && dlon >= 0;
    if (!decimal && (lat < 0 || lon < 0))
        throw BadDataException(
            "Could not parse waypoints because there is no 'DLAT' and 'DLON' (or 'LAT' and 'LON') columns in file : " +
            path);

    tabreader::PendingDB db;
    while (reader.nextLine()) {
        double latitude, longitude;
        bool readable = true;
        if (decimal) {
            readable = tabcoord::parseDecimal(reader.getField(dlat), latitude) &&
                       tabcoord::parseDecimal(reader.getField(dlon), longitude);
        } else {
            latitude = tabcoord::parseLatitude(reader.getField(lat));
            longitude = tabcoord::parseLongitude(reader.getField(lon));
        }
        if (!readable || !tabcoord::validPosition(latitude, longitude)) {
            tabreader::reportLine("Invalid position", reader.getLineNumber());
            continue;
        }
        double altitude = std::numeric_limits<double>::quiet_NaN();
        if (elev >= 0 && !reader.getField(elev).empty() && !tabcoord::parseDecimal(reader.getField(elev), altitude)) {
            altitude = std::numeric_limits<double>::quiet_NaN();
            tabreader::reportLine("Invalid elevation", reader.getLineNumber());
        }
        db.get().add(new WaypointImpl(reader.getField(name), GTCoordinates(latitude, longitude, altitude)));
    }
    return db.release();
}
