#include "Waypoint/TabAirportReader.h"

#include "Toolkit/Exceptions.h"
#include "Waypoint/Airport.h"
#include "Waypoint/TabCoordinates.h"
#include "Waypoint/TabFileReader.h"
#include "Waypoint/TabReaderSupport.h"

#include <cmath>
#include <iostream>
#include <limits>

GeoDB* TabAirportReader::read(const std::string& path) {
    TabFileReader reader(path);
    for (const char* column : {"NAME", "LAT", "LON"})
        if (reader.getFieldNumber(column) < 0)
            throw BadDataException(std::string("Could not parse airports because there is no '") + column +
                                   "' column in file : " + path);
    const int elevColumn = reader.getFieldNumber("ELEV");

    tabreader::PendingDB db;
    while (reader.nextLine()) {
        const double lat = tabcoord::parseLatitude(reader.getField("LAT"));
        const double lon = tabcoord::parseLongitude(reader.getField("LON"));
        if (!tabcoord::validPosition(lat, lon)) {
            tabreader::reportLine("Invalid position", reader.getLineNumber());
            continue;
        }
        double alt = std::numeric_limits<double>::quiet_NaN();
        if (elevColumn >= 0) {
            const std::string& elev = reader.getField(elevColumn);
            double feet;
            if (!elev.empty()) {
                if (tabcoord::parseDecimal(elev, feet) && std::isfinite(feet * FEET))
                    alt = feet * FEET;
                else
                    tabreader::reportLine("Invalid elevation", reader.getLineNumber());
            }
        }
        // Read before the airport exists: a repeated column can leave NAME beyond the record, which throws.
        const std::string& name = reader.getField("NAME");
        auto* airport = new Airport;
        airport->setName(name);
        airport->setCoordinates(GTCoordinates(lat, lon, alt));
        db.get().add(airport);
    }
    std::cerr << db.get().size() << " airports extracted from database" << std::endl;
    return db.release();
}
