#include "Elevation/DemFile.h"

#include "Toolkit/Exceptions.h"
#include "Toolkit/RegularFile.h"

#include <cerrno>
#include <iostream>
#include <sys/stat.h>
#include <unistd.h>

DemFile::DemFile(const std::string& path) : filePath(path) {
    std::string reason;
    fd = openRegularFile(path, reason);
    if (fd < 0) {
        // The message says why; the exception keeps the catalogue's own words.
        std::cerr << "DEM file " + path + ": " + reason + "\n";
        throw IOException("Could not open dem file (" + path + ")");
    }
}

DemFile::~DemFile() {
    if (fd >= 0) ::close(fd);
}

std::int64_t DemFile::size() const {
    struct stat info;
    if (::fstat(fd, &info) != 0) throw IOException("Error while reading file (" + filePath + ")");
    return info.st_size;
}

void DemFile::seek(std::int64_t offset) {
    if (::lseek(fd, static_cast<off_t>(offset), SEEK_SET) == static_cast<off_t>(-1))
        throw IOException("Could not seek within file to offset (" + filePath + ")");
}

std::size_t DemFile::read(void* destination, std::size_t count) {
    auto* out = static_cast<unsigned char*>(destination);
    std::size_t done = 0;
    while (done < count) {
        const ssize_t n = ::read(fd, out + done, count - done);
        if (n < 0) {
            if (errno == EINTR) continue;
            throw IOException("Error while reading file (" + filePath + ")");
        }
        if (n == 0) break;  // end of file
        done += static_cast<std::size_t>(n);
    }
    return done;
}

void DemFile::readSamples(short* destination, std::size_t count) {
    const std::size_t bytes = count * sizeof(short);
    if (read(destination, bytes) != bytes) throw IOException("Error while reading file (" + filePath + ")");
    fromBigEndian(destination, count);
}

void DemFile::close() {
    const int descriptor = fd;
    fd = -1;
    if (::close(descriptor) != 0) throw IOException("Error while closing file (" + filePath + ")");
}

void DemFile::fromBigEndian(short* samples, std::size_t count) {
    auto* bytes = reinterpret_cast<unsigned char*>(samples);
    for (std::size_t i = 0; i < count; ++i) {
        const auto high = bytes[2 * i];
        const auto low = bytes[2 * i + 1];
        samples[i] = static_cast<short>(static_cast<std::uint16_t>((high << 8) | low));
    }
}
