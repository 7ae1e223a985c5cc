#include "Toolkit/RegularFileStream.h"

#include "Toolkit/RegularFile.h"

#include <cerrno>
#include <unistd.h>
#include <vector>

namespace {

constexpr std::size_t BUFFER_BYTES = 64 * 1024;

}  // namespace

class RegularFileStream::Buffer : public std::streambuf {
  public:
    Buffer(int descriptor, std::ios& stream) : fd(descriptor), owner(stream), bytes(BUFFER_BYTES) {
        setg(nullptr, nullptr, nullptr);
    }
    ~Buffer() override {
        if (fd >= 0) ::close(fd);
    }
    bool isOpen() const { return fd >= 0; }

  protected:
    int_type underflow() override {
        if (gptr() < egptr()) return traits_type::to_int_type(*gptr());
        if (fd < 0) return traits_type::eof();
        ssize_t n;
        do {
            n = ::read(fd, bytes.data(), bytes.size());
        } while (n < 0 && errno == EINTR);
        if (n < 0) {
            // Told to the stream directly: readers that take characters from the buffer
            // itself (istreambuf_iterator) see the error too.
            owner.setstate(std::ios_base::badbit);
            return traits_type::eof();
        }
        if (n == 0) return traits_type::eof();
        setg(bytes.data(), bytes.data(), bytes.data() + n);
        return traits_type::to_int_type(*gptr());
    }

    pos_type seekoff(off_type offset, std::ios_base::seekdir direction, std::ios_base::openmode) override {
        if (fd < 0) return pos_type(off_type(-1));
        // The descriptor is ahead of the reading position by what the buffer still holds.
        const off_type buffered = egptr() - gptr();
        if (direction == std::ios_base::cur) {
            const off_t here = ::lseek(fd, 0, SEEK_CUR);
            if (here < 0) return pos_type(off_type(-1));
            if (offset == 0) return pos_type(here - buffered);  // tellg: keep what is buffered
            return seekTo(here - buffered + offset);
        }
        if (direction == std::ios_base::end) {
            const off_t end = ::lseek(fd, 0, SEEK_END);
            if (end < 0) return pos_type(off_type(-1));
            return seekTo(end + offset);
        }
        return seekTo(offset);
    }

    pos_type seekpos(pos_type position, std::ios_base::openmode mode) override {
        return seekoff(off_type(position), std::ios_base::beg, mode);
    }

  private:
    pos_type seekTo(off_type position) {
        if (position < 0 || ::lseek(fd, static_cast<off_t>(position), SEEK_SET) < 0) return pos_type(off_type(-1));
        setg(nullptr, nullptr, nullptr);
        return pos_type(position);
    }

    int fd;
    std::ios& owner;
    std::vector<char> bytes;
};

RegularFileStream::RegularFileStream(const std::string& path) : std::istream(nullptr) {
    buffer = std::make_unique<Buffer>(openRegularFile(path, why), *this);
    rdbuf(buffer.get());
    if (!buffer->isOpen()) setstate(std::ios_base::failbit);
}

RegularFileStream::~RegularFileStream() = default;

bool RegularFileStream::isOpen() const { return buffer->isOpen(); }
