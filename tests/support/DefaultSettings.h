// The settings file a fresh start-up and quit leave behind: the defaults of the units,
// the terrain and the view manager, and the keys quit writes. Shared by the core's and
// the start-up tool's tests so that a changed default is updated in one place.
#pragma once

namespace testsupport {

inline const char* const DEFAULT_SETTINGS_TEXT =
    "AltitudeQNH\t= 1013.25\nAltitudeSource\t= 0\nAreaBBEnlargeFactor\t= 0.1\nElevationInterpolation\t= 3\n"
    "PositionFormatter\t= 2\nSVVersion\t= 0.0.18\nSelectionColor\t= {1, 1, 0}\n"
    "TerrainGradient\t= { {-500 , {0, 1, 1}}, {0 , {0, 1, 0}}, {1000 , {0.8, 0.4, 0.2}}, {3500 , {1, 1, 1}} }\n"
    "TerrainSeaColor\t= {0, 0, 1}\nTrackColorUsingVario\t= FALSE\n"
    "TrackNotSelectedColor\t= {0.8, 0, 0}\nTrackNotSelectedWidth\t= 1\n"
    "TrackSelectedColor\t= {1, 0, 0}\nTrackSelectedWidth\t= 1\nTrackSelectionPointColor\t= {1, 0.4, 0.4}\n"
    "TrackSelectionPointWidth\t= 7\n"
    "TrackShadowDisplayed\t= TRUE\n"
    "UnitAltitude\t= { \"Feet\", \"ft\", 3.28084 }\n"
    "UnitDistance\t= { \"Nautic miles\", \"nm\", 0.000539957 }\n"
    "UnitSpeed\t= { \"Knots\", \"kt\", 1.94384 }\n"
    "UnitVerticalSpeed\t= { \"Feet per minute\", \"ft/min\", 196.85 }\n"
    "VarioGradient\t= { {-3 , {1, 0, 0}}, {0 , {1, 1, 1}}, {3 , {0, 0, 1}} }\n"
    "VerticalScale\t= 5\nWaypointColor\t= {1, 0, 1}\nWaypointLabelsVisible\t= TRUE\n"
    "WaypointShape\t= 2\nWaypointSize\t= 5\n";

}  // namespace testsupport
