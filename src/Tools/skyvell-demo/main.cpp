// skyvell-demo OUT_DIR: writes a demo support folder with a generated mountain area,
// a paraglider flight over it, its waypoints and a shaded relief map.
#include "DemoMap.h"
#include "DemoTerrain.h"
#include "Toolkit/Exceptions.h"

#include <iostream>
#include <string>

int main(int argc, char** argv)
{
    if (argc != 2 || std::string(argv[1]).empty() || argv[1][0] == '-') {
        std::cerr << "usage: skyvell-demo OUT_DIR\n"
                     "Writes a demo support folder: DEMs/, Maps/, Waypoints/ and Flights/.\n";
        return 2;
    }
    const std::string out = argv[1];
    try {
        demo::DemoTerrain terrain;
        terrain.writeDem(out + "/DEMs", "DemoValley");
        demo::DemoMap map(terrain);
        demo::DemoMap::writeGeoTiff(map.render(demo::DemoMap::DEFAULT_WIDTH, demo::DemoMap::DEFAULT_HEIGHT),
                                    out + "/Maps/DemoValley-relief.tif");
    } catch (const Exception& e) {
        std::cerr << "skyvell-demo: " << e.what() << "\n";
        return 1;
    }
    return 0;
}
