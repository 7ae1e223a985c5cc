// The two altitudes a logger may record for each fix: the GNSS altitude of the satellite
// fix and the pressure altitude of its barometer (referred to the standard atmosphere,
// 1013.25 hPa at sea level), and the choice between them.
#pragma once

enum class AltitudeSource { Gnss = 0, Pressure = 1 };

// Sea-level pressure of the standard atmosphere [hPa]: a QNH of this value corrects nothing.
constexpr float STANDARD_QNH = 1013.25f;
// QNH values outside this range [hPa] are not weather; they are taken as the standard one.
constexpr float LOWEST_QNH = 850.0f;
constexpr float HIGHEST_QNH = 1100.0f;

// The altitude above mean sea level at the pressure a barometer read as pressureAltitude
// [m], for the sea-level pressure qnh [hPa] of the day (the standard atmosphere's
// temperature lapse). A QNH outside LOWEST_QNH..HIGHEST_QNH (or NaN) leaves the altitude as it is.
float qnhCorrectedAltitude(float pressureAltitude, float qnh);

// The process-wide choice of the altitude shown, which documents apply to every track they
// are given; the desktop sets it from its settings.
struct AltitudeChoice {
    AltitudeSource source = AltitudeSource::Gnss;
    float qnh = STANDARD_QNH;

    static AltitudeChoice& current();
};
