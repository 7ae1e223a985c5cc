// skyvell-demo OUT_DIR: writes a demo support folder with a generated mountain area,
// a paraglider flight over it, its waypoints and a shaded relief map.
#include "DemoDocuments.h"
#include "DemoFlight.h"
#include "DemoMap.h"
#include "DemoTerrain.h"
#include "SVClasses/CommandLine.h"
#include "Toolkit/Exceptions.h"

#include <iostream>
#include <string>

namespace {

const char* const USAGE =
    "usage: skyvell-demo [--no-map] OUT_DIR\n"
    "Writes a demo support folder into OUT_DIR:\n"
    "  DEMs/DemoValley.hdr, DEMs/DemoValley.dem   the elevation grid of a generated alpine valley\n"
    "  Maps/DemoValley-relief.tif                 a shaded relief map of it (GeoTIFF)\n"
    "  Flights/DemoFlight.igc                     a paraglider flight over it\n"
    "  Waypoints/DemoWaypoints.gpx                its take-off, turnpoints and landing\n"
    "Options: --no-map (everything but the map, in a fraction of the time: what the tests read),\n"
    "         -h, --help (this text), --version.\n";

}  // namespace

int main(int argc, char** argv) {
    if (asksForVersion(argc, argv)) {
        std::cout << versionLine("skyvell-demo");
        return 0;
    }
    if (argc == 2 && (std::string(argv[1]) == "--help" || std::string(argv[1]) == "-h")) {
        std::cout << USAGE;
        return 0;
    }
    const bool withMap = !(argc == 3 && std::string(argv[1]) == "--no-map");
    if (argc != (withMap ? 2 : 3) || std::string(argv[argc - 1]).empty() || argv[argc - 1][0] == '-') {
        std::cerr << USAGE;
        return 2;
    }
    const std::string out = argv[argc - 1];
    try {
        const demo::DemoTerrain terrain;
        terrain.writeDem(out + "/DEMs", "DemoValley");
        std::cout << "DEM:     " << out << "/DEMs/DemoValley.hdr\n";

        const demo::DemoFlight flight(terrain);
        demo::DemoDocuments::writeFlightIGC(flight, out + "/Flights/DemoFlight.igc");
        std::cout << "Flight:  " << out << "/Flights/DemoFlight.igc\n";
        demo::DemoDocuments::writeWaypointsGPX(flight, out + "/Waypoints/DemoWaypoints.gpx");
        std::cout << "Points:  " << out << "/Waypoints/DemoWaypoints.gpx\n";

        if (!withMap) return 0;
        const demo::DemoMap map(terrain);
        demo::DemoMap::writeGeoTiff(map.render(demo::DemoMap::DEFAULT_WIDTH, demo::DemoMap::DEFAULT_HEIGHT),
                                    out + "/Maps/DemoValley-relief.tif");
        std::cout << "Map:     " << out << "/Maps/DemoValley-relief.tif\n";
    } catch (const Exception& e) {
        std::cerr << "skyvell-demo: " << e.what() << "\n";
        return 1;
    }
    return 0;
}
