// Latitudes and longitudes as text in the user's chosen layout, and typed coordinates back
// into signed decimal degrees. The chosen layout is stored in the settings file as an integer.
#pragma once

#include <string>

#include "Toolkit/Geometry.h"
#include "Toolkit/Serializable.h"

class GTPositionFormater : public GTSerializableValue<int> {
  public:
    enum Type {
        Degree = 0,              // N 45.50000°
        DegreeMinute = 1,        // N 45°30.000'
        DegreeMinuteSecond = 2,  // N 45°30'00.0"
        UTM_Meters = 3,
        UTM_Nautics = 4,
        UTM_Kilometers = 5,
        UTM_Miles = 6,
        UTM_Feets = 7,
    };
    static constexpr int TYPE_COUNT = 8;

    // Labels of the eight types in Type order, then a null entry.
    static const char* const Names[TYPE_COUNT + 1];

    // parse() error codes.
    static constexpr int PARSE_OK = 0;
    static constexpr int PARSE_NO_LAYOUT = 1;
    static constexpr int PARSE_OUT_OF_RANGE = 2;

    explicit GTPositionFormater(Type t = DegreeMinuteSecond);
    GTPositionFormater(const GTPositionFormater& other);
    GTPositionFormater& operator=(const GTPositionFormater& other);

    Type getType() const { return static_cast<Type>(type); }
    void setType(Type t) { type = t; }

    // Reads the stored integer; a number outside the eight types leaves the type as it was,
    // so that the type always indexes Names.
    void fromString(const std::string& text) override;

    // One coordinate; empty for NaN, beyond +-90 / +-180, and for the UTM types. Without
    // symbols the text is the compact editing form that parse() reads back.
    std::string format(double value, bool isLatitude, bool withSymbols) const;
    std::string formatLatitude(double value, bool withSymbols) const { return format(value, true, withSymbols); }
    std::string formatLongitude(double value, bool withSymbols) const { return format(value, false, withSymbols); }
    // A position: latitude and longitude with symbols, or "zone northing easting" in UTM.
    std::string format(const GTCoordinates& position) const;

    // Signed decimal degrees, or NaN. Degrees, minutes and seconds written apart (spaces or
    // symbols between them) take any number of degree digits; run together, the degrees have
    // two digits of latitude or three of longitude. error: PARSE_OK (also for a text without
    // digits), PARSE_NO_LAYOUT or PARSE_OUT_OF_RANGE. Never throws.
    static double parse(const std::string& text, bool isLatitude, int& error);
    static double parseLatitude(const std::string& text, int& error) { return parse(text, true, error); }
    static double parseLongitude(const std::string& text, int& error) { return parse(text, false, error); }

  private:
    int type;
};
