/*
 * Turns a downloaded SRTM file in one of three packagings into a checked .hgt. unpackSrtm goes
 * through unpack: a plain tile is size-checked and renamed into place, while a gzip file is judged
 * by the size its trailer announces and a zip by its single entry's directory size. Both of those
 * are read through GDAL's /vsigzip/ and /vsizip/ readers, and inflateExactly copies no more than
 * one byte past the announced size. GdalDem::describe finally confirms a square 1-degree grid, and
 * any failure removes hgtPath.
 */
#include "Fetch/SrtmPackage.h"

#include "Elevation/GdalDem.h"
#include "Toolkit/AsciiCase.h"

#include <cpl_conv.h>
#include <cpl_string.h>
#include <cpl_vsi.h>

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <vector>

namespace fs = std::filesystem;

namespace {

struct VsiCloser {
    void operator()(VSILFILE* f) const { VSIFCloseL(f); }
};
using VsiFile = std::unique_ptr<VSILFILE, VsiCloser>;

// Names both valid sizes: 2,884,802 bytes for 1201 x 1201 two-byte samples and 25,934,402 bytes
// for 3601 x 3601.
std::string sizeText(std::uint64_t bytes) {
    return std::to_string(bytes) + " bytes, an SRTM tile has " + std::to_string(SRTM3_BYTES) + " (3 arc-second) or " +
           std::to_string(SRTM1_BYTES) + " (1 arc-second)";
}

// Returns fewer bytes for a short file and "" for one that cannot be opened, so the signature
// comparisons below simply fail.
std::string firstBytes(const std::string& path, std::size_t count) {
    std::string bytes(count, '\0');
    std::FILE* f = std::fopen(path.c_str(), "rb");
    if (!f) return std::string();
    bytes.resize(std::fread(&bytes[0], 1, count, f));
    std::fclose(f);
    return bytes;
}

// Copies exactly `expected` bytes from the virtual file to hgtPath; "" or the reason.
std::string inflateExactly(const std::string& vsiPath, std::uint64_t expected, const std::string& hgtPath) {
    VsiFile in(VSIFOpenL(vsiPath.c_str(), "rb"));
    if (!in) return "it cannot be unpacked";
    std::FILE* out = std::fopen(hgtPath.c_str(), "wb");
    if (!out) return "could not write " + hgtPath;
    std::vector<char> buffer(1 << 16);
    std::uint64_t total = 0;
    bool writeFailed = false;
    // Read at most one byte past the announced size: enough to know it lied.
    while (total <= expected) {
        // want never passes expected + 1 - total. For expected 2,884,802, after 44 full reads of
        // 65,536 bytes (2,883,584), the next read asks for 1,219, so a longer stream shows up as
        // exactly one extra byte.
        const std::size_t want = static_cast<std::size_t>(std::min<std::uint64_t>(buffer.size(), expected + 1 - total));
        const std::size_t got = VSIFReadL(buffer.data(), 1, want, in.get());
        // Zero bytes means the end of the stream or a read error; either way total is judged
        // against expected below.
        if (got == 0) break;
        if (std::fwrite(buffer.data(), 1, got, out) != got) writeFailed = true;
        total += got;
        if (writeFailed) break;
    }
    if (std::fclose(out) != 0) writeFailed = true;
    if (writeFailed) return "could not write " + hgtPath;
    if (total != expected)
        return "it unpacks to " + std::string(total > expected ? "more" : "fewer") + " bytes than it announces (" +
               std::to_string(expected) + ")";
    return std::string();
}

std::string unpackGzip(const std::string& downloaded, const std::string& hgtPath) {
    // 1f 8b is the gzip signature.
    if (firstBytes(downloaded, 2) != "\x1f\x8b") return "it is not gzip-compressed";
    // The gzip trailer ends with the unpacked size (modulo 2^32, ample for a tile).
    std::FILE* f = std::fopen(downloaded.c_str(), "rb");
    unsigned char tail[4] = {0, 0, 0, 0};
    const bool read = f && std::fseek(f, -4, SEEK_END) == 0 && std::fread(tail, 1, 4, f) == 4;
    if (f) std::fclose(f);
    if (!read) return "it is too short for a gzip stream";
    // The size is little-endian: tail bytes C2 04 2C 00 give 0x2C04C2 = 2,884,802, the 3
    // arc-second size.
    const std::uint64_t announced = std::uint64_t(tail[0]) | std::uint64_t(tail[1]) << 8 |
                                    std::uint64_t(tail[2]) << 16 | std::uint64_t(tail[3]) << 24;
    if (!isSrtmSize(announced)) return "it unpacks to " + sizeText(announced);
    return inflateExactly("/vsigzip/" + downloaded, announced, hgtPath);
}

std::string unpackZip(const std::string& downloaded, const std::string& hgtPath) {
    // The four bytes are the zip local-file-header signature.
    if (firstBytes(downloaded, 4) != std::string("PK\x03\x04", 4)) return "it is not a zip archive";
    const std::string archive = "/vsizip/" + downloaded;
    // VSIReadDir lists the archive's top level; the names are copied and the list is freed at
    // once.
    char** names = VSIReadDir(archive.c_str());
    std::vector<std::string> entries;
    for (char** n = names; n && *n; ++n) entries.push_back(*n);
    CSLDestroy(names);
    if (entries.size() != 1 || !endsWithIgnoringAsciiCase(entries[0], ".hgt"))
        return "a terrain zip must hold exactly one .hgt file, this one holds " + std::to_string(entries.size()) +
               (entries.size() == 1 ? " file named " + entries[0] : " entries");
    const std::string entry = archive + "/" + entries[0];
    VSIStatBufL stat;
    // st_size here is the uncompressed size recorded in the zip directory.
    if (VSIStatL(entry.c_str(), &stat) != 0 || !VSI_ISREG(stat.st_mode)) return entries[0] + " is not a file";
    // Checked before a byte is inflated: a bomb announces more than any tile.
    if (!isSrtmSize(static_cast<std::uint64_t>(stat.st_size)))
        return entries[0] + " holds " + sizeText(static_cast<std::uint64_t>(stat.st_size));
    return inflateExactly(entry, static_cast<std::uint64_t>(stat.st_size), hgtPath);
}

std::string unpack(const std::string& downloaded, TerrainSource::Kind kind, const std::string& hgtPath) {
    switch (kind) {
    case TerrainSource::SrtmTile: {
        std::error_code error;
        const std::uint64_t size = fs::file_size(downloaded, error);
        if (error) return "it cannot be read";
        if (!isSrtmSize(size)) return "it has " + sizeText(size);
        // A plain tile is moved, not copied; when both paths are the same, nothing is done.
        if (downloaded != hgtPath) fs::rename(downloaded, hgtPath, error);
        return error ? "could not write " + hgtPath : std::string();
    }
    case TerrainSource::SrtmGzip: return unpackGzip(downloaded, hgtPath);
    case TerrainSource::SrtmZip: return unpackZip(downloaded, hgtPath);
    // A cloud GeoTIFF has no .hgt to unpack, so it falls through to the refusal below.
    case TerrainSource::CloudGeoTiff: break;
    }
    return "it is not an SRTM tile";
}

}  // namespace

std::string unpackSrtm(const std::string& downloaded, TerrainSource::Kind kind, const std::string& hgtPath) {
    std::string reason = unpack(downloaded, kind, hgtPath);
    if (reason.empty()) {
        // The name places the tile; GDAL must read it as one grid of that degree.
        Elevation::DemHeader header;
        if (!GdalDem::describe(hgtPath, header, reason)) {
            reason = "GDAL does not read it as an SRTM tile (" + reason + ")";
        } else if (header.columns != header.rows || std::fabs(header.area.width - 1.0) > 0.01 ||
                   std::fabs(header.area.height - 1.0) > 0.01) {
            reason = "it is not a 1-degree tile";
        }
    }
    // hgtPath is removed on any failure, including a plain tile just renamed there, so no
    // unchecked file is left under the tile's name.
    if (!reason.empty()) {
        std::error_code error;
        fs::remove(hgtPath, error);
    }
    return reason;
}
