#include "Toolkit/SafeFileWriter.h"

#include "Toolkit/Exceptions.h"

#include <atomic>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

constexpr mode_t NEW_FILE_MODE = 0666;  // narrowed by the umask, like any new file
constexpr int NAME_ATTEMPTS = 100;      // temporary names tried before giving up

// Unique within this process; the pid makes it unique between processes.
std::string temporaryPath(const std::string& path) {
    static std::atomic<unsigned> counter{0};
    return path + ".tmp-" + std::to_string(::getpid()) + "-" + std::to_string(counter++);
}

std::string reason(int errorNumber) { return std::strerror(errorNumber); }

}  // namespace

SafeFileWriter::SafeFileWriter(const std::string& path) : SafeFileWriter(path, std::nothrow) {
    if (!good()) throw IOException("Could not create file (" + path + "): " + reason(failure));
}

SafeFileWriter::SafeFileWriter(const std::string& path, std::nothrow_t) : target(path) {
    // O_EXCL: never write into a file someone else made; a leftover of the same name
    // (an earlier process with the same pid) only moves us on to the next name.
    int fd = -1;
    std::string name;
    for (int attempt = 0; attempt < NAME_ATTEMPTS && fd < 0; ++attempt) {
        name = temporaryPath(path);
        fd = ::open(name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, NEW_FILE_MODE);
        if (fd < 0 && errno != EEXIST) break;
    }
    if (fd < 0) {
        failure = errno;
        return;
    }
    // An existing target keeps its permissions.
    struct stat existing {};
    if (::stat(path.c_str(), &existing) == 0 && S_ISREG(existing.st_mode) &&
        ::fchmod(fd, existing.st_mode & 07777) != 0) {
        failure = errno;
        ::close(fd);
        ::unlink(name.c_str());
        return;
    }
    ::close(fd);
    out.open(name, std::ios::binary | std::ios::trunc);
    if (!out) {
        failure = errno != 0 ? errno : EIO;
        ::unlink(name.c_str());
        return;
    }
    temporary = name;
}

SafeFileWriter::~SafeFileWriter() {
    if (!committed && good()) {
        out.close();
        ::unlink(temporary.c_str());
    }
}

void SafeFileWriter::commit() {
    if (!tryCommit()) throw IOException("Could not write file (" + target + "): " + reason(failure));
}

bool SafeFileWriter::tryCommit() {
    if (!good()) return false;
    errno = 0;
    out.flush();
    out.close();
    if (!out) return fail(errno != 0 ? errno : EIO);
    const int fd = ::open(temporary.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return fail(errno);
    if (::fsync(fd) != 0) {
        const int why = errno;
        ::close(fd);
        return fail(why);
    }
    if (::close(fd) != 0) return fail(errno);
    if (::rename(temporary.c_str(), target.c_str()) != 0) return fail(errno);
    committed = true;
    return true;
}

bool SafeFileWriter::fail(int errorNumber) {
    failure = errorNumber;
    ::unlink(temporary.c_str());
    temporary.clear();
    return false;
}
