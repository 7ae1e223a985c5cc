// Read access to a DEM data file (big-endian 16-bit heights), with the catalogue's
// error messages. The descriptor is closed when the object goes.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

class DemFile {
  public:
    // Throws IOException "Could not open dem file (" path ")", also for anything but a
    // regular file (a FIFO would block every read), after a line on standard error with why.
    explicit DemFile(const std::string& path);
    ~DemFile();
    DemFile(const DemFile&) = delete;
    DemFile& operator=(const DemFile&) = delete;

    // Length of the file in bytes.
    std::int64_t size() const;
    // Throws IOException "Could not seek within file to offset (" path ")".
    void seek(std::int64_t offset);
    // Reads up to count bytes, retrying short reads; returns the bytes read (less than count
    // only at the end of the file). Throws IOException "Error while reading file (" path ")"
    // on a read error.
    std::size_t read(void* destination, std::size_t count);
    // Reads count big-endian samples into host order; throws the read error when fewer
    // bytes than that are left in the file.
    void readSamples(short* destination, std::size_t count);
    // Throws IOException "Error while closing file (" path ")".
    void close();

    // Big-endian bytes to host-order samples, in place.
    static void fromBigEndian(short* samples, std::size_t count);

    const std::string& path() const { return filePath; }

  private:
    std::string filePath;
    int fd = -1;
};
