// skyvell-render [OPTIONS] -o OUT.png FILE...: draws flights and waypoints over their
// terrain into a PNG picture with an off-screen OpenGL context, no display needed.
#include "FlightTerrain.h"
#include "FreeTypeRasterizer.h"
#include "PngFile.h"
#include "RenderOptions.h"
#include "SceneRenderer.h"
#include "World/OffscreenGLContext.h"

#include "Elevation/Elevation.h"
#include "SVClasses/CommandLine.h"
#include "SVClasses/ProgressListener.h"
#include "SVClasses/SVViewManager.h"
#include "SVClasses/Skyvell.h"
#include "SVClasses/TerminateHandler.h"
#include "Toolkit/Exceptions.h"

#include <cstdio>
#include <exception>
#include <iostream>
#include <string>
#include <vector>

namespace {

constexpr int EXIT_FAILED = 1;
constexpr int EXIT_USAGE = 2;

// Start-up progress is of no interest to a picture maker.
class SilentListener : public ProgressListener {
  public:
    void setPosition(int, int, const char*) override {}
    void setComplete() override {}
    void reset() override {}
    void setProgressType(ProgressIndication) override {}
    void setIndeterminate(bool) override {}
};

// Installs the label rasteriser for as long as it lives.
struct InstalledRasterizer {
    explicit InstalledRasterizer(TextRasterizer* r) { TextRasterizer::setShared(r); }
    ~InstalledRasterizer() { TextRasterizer::setShared(nullptr); }
};

}  // namespace

int main(int argc, char** argv) {
    std::set_terminate(my_verbose_terminate_handler);
    if (asksForVersion(argc, argv)) {
        std::fputs(versionLine("skyvell-render").c_str(), stdout);
        return 0;
    }
    RenderOptions options;
    std::string supportDir;
    try {
        supportDir = takeSupportDirOption(argc, argv);
        options = parseRenderOptions(std::vector<std::string>(argv + 1, argv + argc));
    } catch (const Exception& e) {
        std::fprintf(stderr, "skyvell-render: %s\n%s", e.what().c_str(), RENDER_USAGE);
        return EXIT_USAGE;
    }
    if (options.help) {
        std::fputs(RENDER_USAGE, stdout);
        return 0;
    }

    OffscreenGLContext context(options.width, options.height);
    if (!context.valid()) {
        std::fprintf(stderr, "skyvell-render: no off-screen OpenGL context: %s\n", context.error().c_str());
        return EXIT_FAILED;
    }
    try {
        Skyvell& core = Skyvell::handle();
        core.setSupportFolder(supportDir);
        SilentListener listener;
        core.init(&listener, 0, 100);
        // The option is the user's consent: the flights' terrain joins the catalogue before drawing.
        if (!options.terrainSource.empty()) {
            const GeoBox flights = flightsArea(options.files);
            if (flights.isValid()) {
                const GeoBox area = terrainArea(flights, core.getViewManager().getAreaEnlargement());
                fetchFlightTerrain(options, area, core.getDEMsPath(), std::cerr);
                core.getElevation().scanDir(core.getDEMsPath());
            } else {
                std::cerr << "Terrain: the files hold no position, nothing is fetched" << std::endl;
            }
        }
        // Waypoint labels: drawn with FreeType when the font is there, else left out.
        FreeTypeRasterizer labels;
        InstalledRasterizer installed(labels.valid() ? &labels : nullptr);
        std::vector<std::uint8_t> pixels;
        {
            SceneRenderer renderer(options, context);
            renderer.openDocuments();
            renderer.applyMap();
            renderer.addRoutes();
            pixels = renderer.draw();
        }
        writePng(options.output, options.width, options.height, pixels);
        std::printf("Wrote %s (%dx%d, %s)\n", options.output.c_str(), options.width, options.height,
                    context.renderer().c_str());
    } catch (const Exception& e) {
        std::fprintf(stderr, "skyvell-render: %s\n", e.what().c_str());
        return EXIT_FAILED;
    }
    return 0;
}
