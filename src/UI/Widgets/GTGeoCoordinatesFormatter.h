// Text of one latitude or longitude for an entry field: with symbols for display, the
// compact form while the user edits, and typed text read back in any layout the position
// parser knows. Two application-wide instances follow the user's position format.
#pragma once

#include "Toolkit/GTPositionFormater.h"

#include <QString>

class GTGeoCoordinatesFormatter {
  public:
    enum Kind { Latitude = 0, Longitude = 1 };

    // The inner formatter starts in decimal degrees.
    explicit GTGeoCoordinatesFormatter(Kind kind);

    bool isLatitudeFormatter() const { return latitude; }
    GTPositionFormater& formatterCore() { return formatter; }
    const GTPositionFormater& formatterCore() const { return formatter; }

    // Empty for NaN and for a value beyond the globe.
    QString displayText(double degrees) const;
    QString editingText(double degrees) const;
    // False when the text fits no layout or is out of range; an empty text (no digits)
    // is accepted as NaN.
    bool read(const QString& text, double& degrees) const;

    // Both application formatters take the user's format (decimal degrees for a UTM
    // choice, which has no single-coordinate form) and every entry field is told
    // ("COORDINATES_FORMAT").
    static void followPositionFormat(GTPositionFormater::Type userType);

  private:
    GTPositionFormater formatter;
    bool latitude;
};

GTGeoCoordinatesFormatter& applicationLatitudeFormatter();
GTGeoCoordinatesFormatter& applicationLongitudeFormatter();
