/*
 * Converts between degrees and text for one coordinate through a GTPositionFormater. displayText
 * and editingText differ only in the last argument passed to format, and read turns any parse
 * error into false. Two function-local static instances serve the whole application.
 * followPositionFormat sets their shared formatter type and then posts COORDINATES_FORMAT through
 * NotificationHub.
 */
#include "UI/Widgets/GTGeoCoordinatesFormatter.h"

#include "UI/App/NotificationHub.h"

// Only the Latitude kind sets the flag; any other Kind value makes a longitude formatter.
GTGeoCoordinatesFormatter::GTGeoCoordinatesFormatter(Kind kind)
    : formatter(GTPositionFormater::Degree), latitude(kind == Latitude) {}

QString GTGeoCoordinatesFormatter::displayText(double degrees) const {
    return QString::fromStdString(formatter.format(degrees, latitude, true));
}

QString GTGeoCoordinatesFormatter::editingText(double degrees) const {
    return QString::fromStdString(formatter.format(degrees, latitude, false));
}

// degrees is written only on success, so a failed parse leaves the caller's previous value in
// place.
bool GTGeoCoordinatesFormatter::read(const QString& text, double& degrees) const {
    int error = GTPositionFormater::PARSE_OK;
    const double v = GTPositionFormater::parse(text.toStdString(), latitude, error);
    if (error != GTPositionFormater::PARSE_OK) return false;
    degrees = v;
    return true;
}

void GTGeoCoordinatesFormatter::followPositionFormat(GTPositionFormater::Type userType) {
    // Any type whose value lies outside the Degree to DegreeMinuteSecond span becomes Degree.
    const GTPositionFormater::Type t =
        userType >= GTPositionFormater::Degree && userType <= GTPositionFormater::DegreeMinuteSecond
            ? userType
            : GTPositionFormater::Degree;
    applicationLatitudeFormatter().formatterCore().setType(t);
    applicationLongitudeFormatter().formatterCore().setType(t);
    // Posted after both setters, so a listener that reads either formatter already sees the new
    // type.
    NotificationHub::instance().post(NotificationHub::COORDINATES_FORMAT);
}

// Built on the first call; every later call returns that same instance.
GTGeoCoordinatesFormatter& applicationLatitudeFormatter() {
    static GTGeoCoordinatesFormatter shared(GTGeoCoordinatesFormatter::Latitude);
    return shared;
}

GTGeoCoordinatesFormatter& applicationLongitudeFormatter() {
    static GTGeoCoordinatesFormatter shared(GTGeoCoordinatesFormatter::Longitude);
    return shared;
}
