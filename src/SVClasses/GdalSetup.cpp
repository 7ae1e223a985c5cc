#include "SVClasses/GdalSetup.h"

#include "Toolkit/AsciiCase.h"
#include "Toolkit/RegularFile.h"
#include "Toolkit/RegularFileStream.h"

#include <cpl_conv.h>
#include <cpl_minixml.h>
#include <gdal_priv.h>

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <iostream>
#include <iterator>
#include <mutex>
#include <set>
#include <vector>

namespace fs = std::filesystem;

namespace {

// Drivers that reach the network. They are never registered.
constexpr const char* NETWORK_DRIVERS =
    "WMS WMTS HTTP DAAS EEDA EEDAI PLMOSAIC PLSCENES OGCAPI STACTA STACIT NGW ESRIC WCS WFS OAPIF CSW "
    "Elasticsearch Carto AmigoCloud PostGISRaster";

// Drivers whose files name other datasets or files to read (descriptions, labels, tile
// indexes). A file the program was given directly is never opened by them; side files are
// opened by the VRT driver only after checkSideFile.
const std::set<std::string>& referencingDrivers() {
    static const std::set<std::string> names = {"VRT",      "DERIVED", "GTI",          "MRF",    "KMLSUPEROVERLAY",
                                                "ISIS2",    "ISIS3",   "PDS",          "PDS4",   "VICAR",
                                                "WMS",      "WMTS",    "HTTP",         "DAAS",   "EEDAI",
                                                "PLMOSAIC", "OGCAPI",  "STACTA",       "STACIT", "NGW",
                                                "ESRIC",    "WCS",     "PostGISRaster"};
    return names;
}

// A side file made by the VRT driver is a few kilobytes; anything past this is refused unread.
constexpr std::uintmax_t MAX_SIDE_FILE_BYTES = 16u << 20;

// GDAL's block cache defaults to a share of the machine's memory, and a map read once into a
// texture would leave its blocks there until the cache is full: a 16384-pixel map kept about
// 400 MB. Maps are read a strip of rows at a time (World/MapTexels.h), which this is ample for.
constexpr long long BLOCK_CACHE_BYTES = 64LL << 20;

// Never a real file: with it as the only allowed name the curl-based virtual file systems
// (/vsicurl/, /vsis3/, ...) open nothing.
constexpr const char* NO_NETWORK_FILE = "/nonexistent/skyvell-network-access-disabled";

bool hasVrtExtension(const std::string& path) { return asciiLower(fs::path(path).extension().string()) == ".vrt"; }

struct XmlTreeCloser {
    void operator()(CPLXMLNode* node) const { CPLDestroyXMLNode(node); }
};

bool sameFolder(const fs::path& a, const fs::path& b) {
    std::error_code error;
    return fs::equivalent(a, b, error) && !error;
}

// Checks one <SourceFilename> of the side file at vrtPath.
bool checkSource(const CPLXMLNode* node, const fs::path& vrtPath, std::string& reason) {
    const char* text = CPLGetXMLValue(node, nullptr, "");
    const std::string name = text ? text : "";
    const bool relative = CPLTestBool(CPLGetXMLValue(node, "relativeToVRT", "0"));
    if (name.empty() || name.rfind("/vsi", 0) == 0 || name.find("..") != std::string::npos ||
        name.find(':') != std::string::npos) {
        reason = "source '" + name + "' is not an image beside the side file";
        return false;
    }
    fs::path folder = vrtPath.parent_path();
    if (folder.empty()) folder = ".";
    fs::path source;
    if (relative) {
        if (name.find('/') != std::string::npos || name.find('\\') != std::string::npos) {
            reason = "source '" + name + "' is not in the side file's folder";
            return false;
        }
        source = folder / name;
    } else {
        source = fs::path(name);
        if (!source.is_absolute() || !sameFolder(source.parent_path(), folder)) {
            reason = "source '" + name + "' is not in the side file's folder";
            return false;
        }
    }
    std::error_code error;
    if (!fs::is_regular_file(source, error)) {
        reason = "source '" + name + "' is not a file";
        return false;
    }
    // The VRT driver opens its sources with every driver: make sure this one is a plain image.
    GDALDriverH driver = GDALIdentifyDriverEx(source.c_str(), GDAL_OF_RASTER, nullptr, nullptr);
    if (!driver) {
        reason = "source '" + name + "' is not an image GDAL reads";
        return false;
    }
    const std::string driverName = GDALGetDriverShortName(driver);
    if (!GdalSetup::isDriverAllowedForImages(driverName)) {
        reason = "source '" + name + "' is a " + driverName + " file";
        return false;
    }
    return true;
}

bool checkNode(const CPLXMLNode* node, const fs::path& vrtPath, std::string& reason) {
    for (; node; node = node->psNext) {
        if (node->eType != CXT_Element) continue;
        // GDAL matches element names without regard to case; so does this check.
        const std::string element = asciiLower(node->pszValue);
        if (element == "vrtrasterband") {
            const std::string subClass = CPLGetXMLValue(node, "subClass", "");
            if (!subClass.empty() && asciiLower(subClass) != "vrtsourcedrasterband") {
                reason = "band of class " + subClass;
                return false;
            }
        } else if (element == "pixelfunctioncode" || element == "pixelfunctionlanguage") {
            reason = "embedded pixel function";
            return false;
        } else if (element == "sourcefilename") {
            if (!checkSource(node, vrtPath, reason)) return false;
        } else if (element == "srs") {
            const std::string srs = asciiLower(CPLGetXMLValue(node, nullptr, ""));
            if (srs.find("://") != std::string::npos) {
                reason = "spatial reference given by address";
                return false;
            }
        }
        if (!checkNode(node->psChild, vrtPath, reason)) return false;
    }
    return true;
}

// Whether text at `at` opens (or, with '/', closes) the element `name` (lower case), in any case.
bool isTag(const std::string& text, std::size_t at, const char* name) {
    std::size_t i = at;
    for (; *name; ++name, ++i)
        if (i >= text.size() || asciiLower(text[i]) != *name) return false;
    return i < text.size() && (std::isspace(static_cast<unsigned char>(text[i])) || text[i] == '>' || text[i] == '/');
}

// The <VRTRasterBand> elements of a side file's text that are bands of the dataset: those
// inside a <MaskBand> describe masks, not bands.
long countBandElements(const std::string& text) {
    long bands = 0;
    int maskDepth = 0;
    for (std::size_t at = text.find('<'); at != std::string::npos; at = text.find('<', at + 1)) {
        if (isTag(text, at + 1, "vrtrasterband")) {
            if (maskDepth == 0) ++bands;
        } else if (isTag(text, at + 1, "maskband")) {
            ++maskDepth;
        } else if (text.compare(at + 1, 1, "/") == 0 && isTag(text, at + 2, "maskband") && maskDepth > 0) {
            --maskDepth;
        }
    }
    return bands;
}

std::vector<std::string> allowedImageDrivers() {
    std::vector<std::string> names;
    GDALDriverManager* manager = GetGDALDriverManager();
    for (int i = 0; i < manager->GetDriverCount(); ++i) {
        GDALDriver* driver = manager->GetDriver(i);
        if (!driver->GetMetadataItem(GDAL_DCAP_RASTER)) continue;
        const std::string name = driver->GetDescription();
        if (GdalSetup::isDriverAllowedForImages(name)) names.push_back(name);
    }
    return names;
}

// "name (it is a FIFO)" for the first entry of the folder that is neither a regular file
// nor a folder (following links), or "" when there is none.
std::string firstBlockingEntry(const fs::path& folder) {
    std::error_code error;
    for (fs::directory_iterator it(folder, error), end; !error && it != end; it.increment(error)) {
        std::error_code kindError;
        const fs::file_status status = it->status(kindError);
        // A dangling link blocks nothing: opening it fails at once.
        if (kindError || status.type() == fs::file_type::regular || status.type() == fs::file_type::directory) continue;
        return it->path().filename().string() + " (" + whyNotRegularFile(it->path().string()) + ")";
    }
    return std::string();
}

GDALDatasetPtr openWithDrivers(const std::string& path, const std::vector<std::string>& drivers) {
    std::vector<const char*> list;
    for (const std::string& name : drivers) list.push_back(name.c_str());
    list.push_back(nullptr);
    return GDALDatasetPtr(GDALDataset::FromHandle(
        GDALOpenEx(path.c_str(), GDAL_OF_RASTER | GDAL_OF_READONLY, list.data(), nullptr, nullptr)));
}

}  // namespace

void GDALDatasetCloser::operator()(GDALDataset* dataset) const {
    if (dataset) GDALClose(GDALDataset::ToHandle(dataset));
}

void GdalSetup::registerDrivers() {
    static std::once_flag once;
    std::call_once(once, [] {
        CPLSetConfigOption("GDAL_VRT_ENABLE_PYTHON", "NO");
        // Known to newer GDAL versions; older ones rely on checkSideFile.
        CPLSetConfigOption("GDAL_VRT_ENABLE_RAWRASTERBAND", "NO");
        CPLSetConfigOption("CPL_VSIL_CURL_ALLOWED_FILENAME", NO_NETWORK_FILE);
        // A size the user gives GDAL (GDAL_CACHEMAX) is left alone.
        if (!CPLGetConfigOption("GDAL_CACHEMAX", nullptr)) GDALSetCacheMax64(BLOCK_CACHE_BYTES);
        std::string skip = NETWORK_DRIVERS;
        if (const char* earlier = CPLGetConfigOption("GDAL_SKIP", nullptr)) skip += std::string(" ") + earlier;
        CPLSetConfigOption("GDAL_SKIP", skip.c_str());
        // GDALAllRegister ends by dropping the skipped drivers, also those registered by an
        // earlier call; it warns about names this GDAL build does not have.
        CPLPushErrorHandler(CPLQuietErrorHandler);
        GDALAllRegister();
        CPLPopErrorHandler();
    });
}

bool GdalSetup::isDriverAllowedForImages(const std::string& driverName) {
    for (const std::string& denied : referencingDrivers())
        if (equalsIgnoringAsciiCase(denied, driverName)) return false;
    return true;
}

bool GdalSetup::hasSaneSize(const GDALDataset& dataset) {
    const long long width = const_cast<GDALDataset&>(dataset).GetRasterXSize();
    const long long height = const_cast<GDALDataset&>(dataset).GetRasterYSize();
    return width >= 1 && height >= 1 && width <= MAX_RASTER_SIDE && height <= MAX_RASTER_SIDE &&
           width * height <= MAX_RASTER_PIXELS;
}

bool GdalSetup::checkSideFile(const std::string& path, std::string& reason) {
    registerDrivers();
    std::error_code error;
    const std::uintmax_t size = fs::file_size(path, error);
    if (error) {
        reason = "cannot be read";
        return false;
    }
    if (size > MAX_SIDE_FILE_BYTES) {
        reason = "too large for a side file";
        return false;
    }
    RegularFileStream in(path);
    if (!in.isOpen()) {
        reason = in.error();
        return false;
    }
    const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (in.bad()) {
        reason = "cannot be read";
        return false;
    }
    if (text.find("<!DOCTYPE") != std::string::npos || text.find("<!ENTITY") != std::string::npos) {
        reason = "document type declarations are not accepted";
        return false;
    }
    // Before parsing: the XML tree, and GDAL after it, take memory for every band.
    const long bands = countBandElements(text);
    if (bands > MAX_MAP_BANDS) {
        reason = "unsupported number of bands: " + std::to_string(bands) + " (a map has at most " +
                 std::to_string(MAX_MAP_BANDS) + ")";
        return false;
    }
    CPLPushErrorHandler(CPLQuietErrorHandler);
    std::unique_ptr<CPLXMLNode, XmlTreeCloser> tree(CPLParseXMLString(text.c_str()));
    CPLPopErrorHandler();
    if (!tree) {
        reason = "not an XML description";
        return false;
    }
    const CPLXMLNode* root = nullptr;
    for (const CPLXMLNode* node = tree.get(); node; node = node->psNext)
        if (node->eType == CXT_Element && asciiLower(node->pszValue) == "vrtdataset") root = node;
    if (!root) {
        reason = "not a VRT description";
        return false;
    }
    const std::string subClass = CPLGetXMLValue(root, "subClass", "");
    if (!subClass.empty()) {
        reason = "dataset of class " + subClass;
        return false;
    }
    return checkNode(root->psChild, fs::path(path), reason);
}

bool GdalSetup::checkPlainFiles(const std::string& path, std::string& reason) {
    const std::string why = whyNotRegularFile(path);
    if (!why.empty()) {
        reason = why;
        return false;
    }
    fs::path folder = fs::path(path).parent_path();
    if (folder.empty()) folder = ".";
    const std::string blocking = firstBlockingEntry(folder);
    if (!blocking.empty()) {
        reason = "its folder holds " + blocking + ", which GDAL could wait on for ever";
        return false;
    }
    return true;
}

GDALDatasetPtr GdalSetup::openRaster(const std::string& path) {
    // Opening before start-up (tools, tests) still gets the safety settings.
    registerDrivers();
    std::string plainReason;
    if (!checkPlainFiles(path, plainReason)) {
        std::cerr << "Refused raster " << path << ": " << plainReason << std::endl;
        return nullptr;
    }
    GDALDatasetPtr dataset;
    if (hasVrtExtension(path)) {
        std::string reason;
        if (!checkSideFile(path, reason)) {
            std::cerr << "Refused side file " << path << ": " << reason << std::endl;
            return nullptr;
        }
        dataset = openWithDrivers(path, {"VRT"});
    } else {
        dataset = openWithDrivers(path, allowedImageDrivers());
    }
    if (dataset && !hasSaneSize(*dataset)) {
        std::cerr << "Refused raster " << path << ": declared size " << dataset->GetRasterXSize() << " x "
                  << dataset->GetRasterYSize() << std::endl;
        return nullptr;
    }
    if (dataset && dataset->GetRasterCount() > MAX_MAP_BANDS) {
        std::cerr << "Refused raster " << path << ": unsupported number of bands: " << dataset->GetRasterCount()
                  << " (a map has at most " << MAX_MAP_BANDS << ")" << std::endl;
        return nullptr;
    }
    return dataset;
}
