#include "Fetch/AreaMosaic.h"

#include "Elevation/GdalDem.h"

#include <cpl_error.h>
#include <gdal_utils.h>

#include <atomic>
#include <cmath>
#include <cstdio>
#include <filesystem>

namespace {

constexpr double STEPS = 20.0;

int CPL_STDCALL progress(double, const char*, void* arg) {
    const auto* cancel = static_cast<const std::atomic<bool>*>(arg);
    return cancel && cancel->load() ? FALSE : TRUE;
}

std::string number(double value) {
    char text[32];
    std::snprintf(text, sizeof text, "%.10g", value);
    return text;
}

std::vector<char*> argv(const std::vector<std::string>& args) {
    std::vector<char*> list;
    for (const std::string& a : args) list.push_back(const_cast<char*>(a.c_str()));
    list.push_back(nullptr);
    return list;
}

}  // namespace

GeoBox mosaicBox(const GeoBox& area) {
    auto down = [](double v) { return std::floor(v * STEPS + 1e-6) / STEPS; };
    auto up = [](double v) { return std::ceil(v * STEPS - 1e-6) / STEPS; };
    return {down(area.west), down(area.south), up(area.east), up(area.north)};
}

std::string mosaicName(const GeoBox& area) {
    const GeoBox box = mosaicBox(area);
    auto steps = [](double v) { return std::to_string(static_cast<long>(std::lround(v * STEPS))); };
    return "Area_" + steps(box.west) + "_" + steps(box.south) + "_" + steps(box.east) + "_" + steps(box.north) + ".tif";
}

std::string writeMosaic(const std::vector<std::string>& grids, const GeoBox& area, const std::string& path,
                        const std::atomic<bool>* cancel) {
    const GeoBox box = mosaicBox(area);
    static std::atomic<int> counter{0};
    const std::string vrt = "/vsimem/skyvell-mosaic-" + std::to_string(++counter) + ".vrt";
    std::vector<const char*> sources;
    for (const std::string& g : grids) sources.push_back(g.c_str());
    std::string reason;
    CPLErrorReset();
    CPLPushErrorHandler(CPLQuietErrorHandler);
    // The finest spacing of the grids, so that no tile loses detail.
    std::vector<std::string> vrtArgs = {"-resolution", "highest"};
    std::vector<char*> vrtArgv = argv(vrtArgs);
    GDALBuildVRTOptions* vrtOptions = GDALBuildVRTOptionsNew(vrtArgv.data(), nullptr);
    GDALDatasetH mosaic =
        GDALBuildVRT(vrt.c_str(), static_cast<int>(sources.size()), nullptr, sources.data(), vrtOptions, nullptr);
    GDALBuildVRTOptionsFree(vrtOptions);
    if (!mosaic) {
        reason = std::string("the tiles could not be joined (") + CPLGetLastErrorMsg() + ")";
    } else {
        std::vector<std::string> args = {"-of",
                                         "GTiff",
                                         "-ot",
                                         "Int16",
                                         "-projwin",
                                         number(box.west),
                                         number(box.north),
                                         number(box.east),
                                         number(box.south),
                                         "-co",
                                         "TILED=YES",
                                         "-co",
                                         "COMPRESS=DEFLATE"};
        std::vector<char*> translateArgv = argv(args);
        GDALTranslateOptions* options = GDALTranslateOptionsNew(translateArgv.data(), nullptr);
        GDALTranslateOptionsSetProgress(options, progress, const_cast<std::atomic<bool>*>(cancel));
        GDALDatasetH out = GDALTranslate(path.c_str(), mosaic, options, nullptr);
        GDALTranslateOptionsFree(options);
        if (out) GDALClose(out);
        const bool closed = out && CPLGetLastErrorType() != CE_Failure;
        if (!closed)
            reason = cancel && cancel->load()
                         ? "Cancelled"
                         : std::string("the area could not be written (") + CPLGetLastErrorMsg() + ")";
        GDALClose(mosaic);
    }
    CPLPopErrorHandler();
    VSIUnlink(vrt.c_str());
    Elevation::DemHeader header;
    if (reason.empty() && !GdalDem::describe(path, header, reason))
        reason = "the joined area cannot be read (" + reason + ")";
    if (!reason.empty()) {
        std::error_code error;
        std::filesystem::remove(path, error);
    }
    return reason;
}
