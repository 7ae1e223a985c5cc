#include "Devices/TermiosPort.h"

#include <cerrno>
#include <chrono>
#include <cstring>
#include <fcntl.h>
#include <sys/ioctl.h>
#include <sys/select.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

using Clock = std::chrono::steady_clock;

int millisecondsLeft(Clock::time_point deadline) {
    auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
    return left > 0 ? static_cast<int>(left) : 0;
}

// select() on one descriptor for reading or writing; >0 ready, 0 time-out, <0 failure.
int waitFor(int fd, bool forWriting, int timeoutMs) {
    const Clock::time_point deadline = Clock::now() + std::chrono::milliseconds(timeoutMs);
    for (;;) {
        fd_set set;
        FD_ZERO(&set);
        FD_SET(fd, &set);
        const int left = millisecondsLeft(deadline);
        struct timeval tv {
            left / 1000, (left % 1000) * 1000
        };
        const int n = select(fd + 1, forWriting ? nullptr : &set, forWriting ? &set : nullptr, nullptr, &tv);
        if (n < 0 && errno == EINTR) continue;
        return n;
    }
}

}  // namespace

TermiosPort::~TermiosPort() { close(); }

void TermiosPort::fail(int errorNumber) { lastError = std::strerror(errorNumber); }

bool TermiosPort::speedConstant(int speed, speed_t& constant) {
    switch (speed) {
    case 1200: constant = B1200; return true;
    case 2400: constant = B2400; return true;
    case 4800: constant = B4800; return true;
    case 9600: constant = B9600; return true;
    case 19200: constant = B19200; return true;
    case 38400: constant = B38400; return true;
    case 57600: constant = B57600; return true;
    case 115200: constant = B115200; return true;
    case 230400: constant = B230400; return true;
    default: return false;
    }
}

bool TermiosPort::open(const std::string& path) {
    close();
    struct stat st {};
    if (::stat(path.c_str(), &st) != 0) {
        fail(errno);
        return false;
    }
    if (!S_ISCHR(st.st_mode)) {
        lastError = "not a serial device";
        return false;
    }
    // Non-blocking: the open does not wait for a carrier, and every read and write
    // below waits through select() with a deadline instead.
    fd = ::open(path.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) {
        fail(errno);
        return false;
    }
    if (!isatty(fd) || tcgetattr(fd, &oldOptions) != 0) {
        fail(errno ? errno : ENOTTY);
        ::close(fd);
        fd = -1;
        return false;
    }
    return true;
}

SerialPort::ConfigureFailure TermiosPort::configure(const LineSettings& settings) {
    struct termios options = oldOptions;
    speed_t speed;
    if (!speedConstant(settings.speed, speed)) {
        lastError = "unsupported speed";
        return ConfigureFailure::OUTPUT_SPEED;
    }
    cfmakeraw(&options);
    options.c_cflag = CS8 | CREAD | CLOCAL;
    options.c_iflag &= ~(INLCR | IGNCR | ICRNL | IXON | IXOFF | IXANY);
    if (settings.softwareFlowControl) options.c_iflag |= IXON | IXOFF;
    options.c_cc[VMIN] = 0;
    options.c_cc[VTIME] = 0;
    if (cfsetospeed(&options, speed) != 0) {
        fail(errno);
        return ConfigureFailure::OUTPUT_SPEED;
    }
    if (cfsetispeed(&options, speed) != 0) {
        fail(errno);
        return ConfigureFailure::INPUT_SPEED;
    }
    // Applied at once: waiting for pending output first could wait without end on a
    // flow-controlled line.
    if (settings.discardUnreadInput) tcflush(fd, TCIFLUSH);
    if (tcsetattr(fd, TCSANOW, &options) != 0) {
        fail(errno);
        return ConfigureFailure::OPTIONS;
    }
    return ConfigureFailure::NONE;
}

SerialPort::ReadResult TermiosPort::read(void* buffer, std::size_t size, int timeoutMs) {
    if (fd < 0) {
        lastError = "port not open";
        return {ReadResult::FAILED, 0};
    }
    const int ready = waitFor(fd, false, timeoutMs);
    if (ready < 0) {
        fail(errno);
        return {ReadResult::FAILED, 0};
    }
    if (ready == 0) return {ReadResult::TIMEOUT, 0};
    for (;;) {
        const ssize_t n = ::read(fd, buffer, size);
        if (n > 0) return {ReadResult::DATA, static_cast<std::size_t>(n)};
        if (n == 0) return {ReadResult::CLOSED, 0};  // readable yet empty: hang-up
        if (errno == EINTR) continue;
        if (errno == EAGAIN || errno == EWOULDBLOCK) return {ReadResult::TIMEOUT, 0};
        fail(errno);
        // A vanished USB adapter or a pseudo-terminal whose other side closed.
        return {errno == EIO || errno == ENXIO || errno == ENODEV ? ReadResult::CLOSED : ReadResult::FAILED, 0};
    }
}

bool TermiosPort::write(const void* data, std::size_t size, int timeoutMs) {
    if (fd < 0) {
        lastError = "port not open";
        return false;
    }
    const Clock::time_point deadline = Clock::now() + std::chrono::milliseconds(timeoutMs);
    const char* p = static_cast<const char*>(data);
    while (size > 0) {
        const ssize_t n = ::write(fd, p, size);
        if (n > 0) {
            p += n;
            size -= static_cast<std::size_t>(n);
            continue;
        }
        if (n < 0 && errno == EINTR) continue;
        if (n < 0 && errno != EAGAIN && errno != EWOULDBLOCK) {
            fail(errno);
            return false;
        }
        const int ready = waitFor(fd, true, millisecondsLeft(deadline));
        if (ready <= 0) {
            if (ready == 0)
                lastError = "write timed out";
            else
                fail(errno);
            return false;
        }
    }
    return true;
}

bool TermiosPort::close() {
    if (fd < 0) return true;
    const Clock::time_point deadline = Clock::now() + std::chrono::milliseconds(DRAIN_LIMIT_MS);
    int queued = 0;
    while (ioctl(fd, TIOCOUTQ, &queued) == 0 && queued > 0 && Clock::now() < deadline) usleep(10000);
    // Only what could not leave in time is dropped: on a pseudo-terminal a flush of the
    // output would also take back what the other side has not read yet.
    if (queued > 0) tcflush(fd, TCOFLUSH);
    tcflush(fd, TCIFLUSH);
    bool restored = tcsetattr(fd, TCSANOW, &oldOptions) == 0;
    if (!restored) fail(errno);
    ::close(fd);
    fd = -1;
    return restored;
}
