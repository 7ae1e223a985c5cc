/*
 * Cuts one area out of a remote GeoTIFF into a local file. readCogWindow opens the address through
 * GDAL's /vsicurl/ reader with thread-local options set through ThreadConfig, which puts the
 * earlier values back when its scope ends, so the network limits and the single allowed address
 * last only for this call. checkRemote refuses a dataset that is not one north-up band of heights
 * in longitude and latitude overlapping the window. GDALTranslate then writes the window, polling
 * the cancel flag through progress, and GdalDem::describe checks the result. A failed write or
 * check removes the output file.
 */
#include "Fetch/CogWindow.h"

#include "Elevation/GdalDem.h"
#include "SVClasses/GdalSetup.h"

#include <cpl_conv.h>
#include <cpl_error.h>
#include <cpl_vsi.h>
#include <gdal_priv.h>
#include <gdal_utils.h>
#include <ogr_spatialref.h>

#include <cmath>
#include <filesystem>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace {

// Sets GDAL configuration options for this thread and puts the earlier values back.
class ThreadConfig {
  public:
    // Keeps a copy of the key's current thread-local value so it outlives later changes to GDAL's
    // option list; null is kept as null, so the option is later unset rather than set to empty.
    // The key pointer itself is stored, so it must outlive the object; here each key is a literal.
    void set(const char* key, const std::string& value) {
        const char* old = CPLGetThreadLocalConfigOption(key, nullptr);
        saved.emplace_back(key, old ? std::make_unique<std::string>(old) : nullptr);
        CPLSetThreadLocalConfigOption(key, value.c_str());
    }
    // Restores in reverse order, so if one key were set twice, the value from before the first set
    // is the one left in place.
    ~ThreadConfig() {
        for (auto it = saved.rbegin(); it != saved.rend(); ++it)
            CPLSetThreadLocalConfigOption(it->first, it->second ? it->second->c_str() : nullptr);
    }

  private:
    std::vector<std::pair<const char*, std::unique_ptr<std::string>>> saved;
};

// GDAL progress callback: returning FALSE asks GDALTranslate to stop, and it then returns no
// dataset; a null flag never stops it.
int CPL_STDCALL progress(double, const char*, void* arg) {
    const auto* cancel = static_cast<const std::atomic<bool>*>(arg);
    return cancel && cancel->load() ? FALSE : TRUE;
}

struct TranslateOptionsFree {
    void operator()(GDALTranslateOptions* o) const { GDALTranslateOptionsFree(o); }
};

// Formats with up to ten significant digits, so 42.05 is written "42.05" rather than
// std::to_string's fixed "42.050000".
std::string number(double value) {
    char text[32];
    std::snprintf(text, sizeof text, "%.10g", value);
    return text;
}

// Why the remote dataset is not a grid of heights over longitude and latitude, or "".
std::string checkRemote(GDALDataset& dataset, const GeoBox& window) {
    if (!GdalSetup::hasSaneSize(dataset)) return "its declared size is absurd";
    if (dataset.GetRasterCount() != 1)
        return "it has " + std::to_string(dataset.GetRasterCount()) + " bands, an elevation grid has one";
    const GDALDataType type = dataset.GetRasterBand(1)->GetRasterDataType();
    if (type == GDT_Byte || GDALDataTypeIsComplex(type)) return "its band holds colours, not heights";
    const OGRSpatialReference* srs = dataset.GetSpatialRef();
    if (!srs || !srs->IsGeographic()) return "its grid is not in geographic coordinates (longitude and latitude)";
    double t[6];
    // t is GDAL's affine geotransform: t[0] is the west edge, t[3] the north edge, t[1] the column
    // width, t[5] the row height (negative when north is up), and t[2] and t[4] are rotation
    // terms, which must be zero.
    if (dataset.GetGeoTransform(t) != CE_None || t[2] != 0.0 || t[4] != 0.0 || !(t[1] > 0) || !(t[5] < 0))
        return "its grid is not north up";
    // The far edges follow from the grid size: with t[0] = 1, t[1] = 0.001 and 1000 columns, east
    // is 2.
    const double east = t[0] + t[1] * dataset.GetRasterXSize();
    const double south = t[3] + t[5] * dataset.GetRasterYSize();
    // Only a window wholly outside the grid is refused; one that merely touches an edge
    // (window.west equal to east) counts as outside, and a partial overlap passes.
    if (window.west >= east || window.east <= t[0] || window.south >= t[3] || window.north <= south)
        return "it does not cover the area";
    return std::string();
}

}  // namespace

CogOutcome readCogWindow(const std::string& url, const GeoBox& window, const std::string& path,
                         const FetchLimits& limits, const std::atomic<bool>* cancel) {
    GdalSetup::registerDrivers();
    CogOutcome outcome;
    // The /vsicurl/ prefix makes GDAL read the file by HTTP range requests instead of downloading
    // it whole.
    const std::string remote = "/vsicurl/" + url;
    {
        // Scoped so the options are restored before the written file is described below.
        ThreadConfig config;
        // The map library keeps the network closed; it opens here for this one address.
        config.set("CPL_VSIL_CURL_ALLOWED_FILENAME", remote);
        // EMPTY_DIR keeps GDAL from listing the remote folder or looking for side files, so only
        // this address is asked for.
        config.set("GDAL_DISABLE_READDIR_ON_OPEN", "EMPTY_DIR");
        config.set("GDAL_HTTP_TIMEOUT", std::to_string(limits.timeoutSeconds));
        config.set("GDAL_HTTP_CONNECTTIMEOUT", std::to_string(limits.connectTimeoutSeconds));
        config.set("GDAL_HTTP_LOW_SPEED_TIME", std::to_string(limits.stallSeconds));
        // Together with LOW_SPEED_TIME, fewer than 1 byte per second for stallSeconds ends a
        // request.
        config.set("GDAL_HTTP_LOW_SPEED_LIMIT", "1");
        config.set("GDAL_HTTP_MAX_RETRY", std::to_string(limits.retries));
        config.set("GDAL_HTTP_RETRY_DELAY", number(limits.retryDelaySeconds));
        config.set("GDAL_HTTP_USERAGENT", fetchUserAgent());

        // Reset so the last error read below belongs to this open; the quiet handler keeps GDAL's
        // messages off the console while still recording the last one.
        CPLErrorReset();
        CPLPushErrorHandler(CPLQuietErrorHandler);
        // Only the GeoTIFF driver may claim the address.
        const char* const drivers[] = {"GTiff", nullptr};
        GDALDatasetPtr dataset(GDALDataset::FromHandle(
            GDALOpenEx(remote.c_str(), GDAL_OF_RASTER | GDAL_OF_READONLY, drivers, nullptr, nullptr)));
        // Read before the handler is popped and before the probe below makes its own requests.
        std::string lastError = CPLGetLastErrorMsg();
        if (!dataset) {
            CPLPopErrorHandler();
            VSICurlPartialClearCache(remote.c_str());
            // GDAL's reader does not say why; a request for the first bytes does.
            const HttpOutcome probe = probeUrl(url, limits);
            // notFound comes from the probe alone; a reachable file that GDAL cannot open is
            // reported with GDAL's own message when it left one.
            outcome.notFound = probe.notFound;
            outcome.error = probe.ok ? url + " is not a GeoTIFF that can be read by ranges" +
                                           (lastError.empty() ? "" : " (" + lastError + ")")
                                     : probe.error;
            return outcome;
        }
        const std::string reason = checkRemote(*dataset, window);
        if (!reason.empty()) {
            CPLPopErrorHandler();
            outcome.error = url + " is refused: " + reason;
            // The dataset is closed first, then the blocks /vsicurl/ cached for this address are
            // dropped.
            dataset.reset();
            VSICurlPartialClearCache(remote.c_str());
            return outcome;
        }
        // -projwin takes the upper-left corner and then the lower-right one, hence west, north,
        // east, south; the output is tiled and DEFLATE-compressed.
        const std::vector<std::string> args = {"-of",
                                               "GTiff",
                                               "-projwin",
                                               number(window.west),
                                               number(window.north),
                                               number(window.east),
                                               number(window.south),
                                               "-co",
                                               "TILED=YES",
                                               "-co",
                                               "COMPRESS=DEFLATE"};
        // GDAL takes a null-terminated char* array; the pointers borrow from args, which lives
        // until the end of this scope.
        std::vector<char*> argv;
        for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
        argv.push_back(nullptr);
        std::unique_ptr<GDALTranslateOptions, TranslateOptionsFree> options(
            GDALTranslateOptionsNew(argv.data(), nullptr));
        // The cancel flag travels as the progress argument; const is cast away only to fit the
        // void* slot, and progress reads it as const.
        GDALTranslateOptionsSetProgress(options.get(), progress, const_cast<std::atomic<bool>*>(cancel));
        int usageError = FALSE;
        // Cleared so that a failure type seen after the close below belongs to this translate.
        CPLErrorReset();
        GDALDatasetH out =
            GDALTranslate(path.c_str(), GDALDataset::ToHandle(dataset.get()), options.get(), &usageError);
        // Written blocks reach the file when it closes; a failure there counts too.
        if (out) GDALClose(out);
        // Success needs an output dataset and no CE_Failure from either the translate or the
        // close.
        const bool closed = out && CPLGetLastErrorType() != CE_Failure;
        lastError = CPLGetLastErrorMsg();
        CPLPopErrorHandler();
        dataset.reset();
        VSICurlPartialClearCache(remote.c_str());
        if (!out || !closed) {
            // A stop caused by the cancel flag is told apart from a read failure by looking at the
            // flag afterwards.
            outcome.cancelled = cancel && cancel->load();
            outcome.error = outcome.cancelled ? "Cancelled"
                                              : url + ": the area could not be read" +
                                                    (lastError.empty() ? "" : " (" + lastError + ")");
            // Removal errors are ignored; the file may not exist at all.
            std::error_code error;
            std::filesystem::remove(path, error);
            return outcome;
        }
    }
    // Checked with the DEM catalogue's own reader, only once the file is closed and the options
    // are restored.
    Elevation::DemHeader header;
    std::string reason;
    if (!GdalDem::describe(path, header, reason)) {
        outcome.error = url + " gave a grid the catalogue cannot read (" + reason + ")";
        std::error_code error;
        std::filesystem::remove(path, error);
        return outcome;
    }
    outcome.ok = true;
    return outcome;
}
