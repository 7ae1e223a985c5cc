#include "Toolkit/RegularFile.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <iostream>
#include <sys/stat.h>
#include <unistd.h>

namespace {

std::string describeKind(mode_t mode) {
    if (S_ISREG(mode)) return std::string();
    if (S_ISDIR(mode)) return "it is a folder";
    if (S_ISFIFO(mode)) return "it is a FIFO";
    if (S_ISCHR(mode)) return "it is a character device";
    if (S_ISBLK(mode)) return "it is a block device";
    if (S_ISSOCK(mode)) return "it is a socket";
    return "it is not a regular file";
}

std::string describeError(int error) { return std::strerror(error); }

}  // namespace

std::string whyNotRegularFile(const std::string& path) {
    struct stat info;
    if (::stat(path.c_str(), &info) != 0) return describeError(errno);
    return describeKind(info.st_mode);
}

bool skipIfNotRegularFile(const std::string& path) {
    struct stat info;
    if (::stat(path.c_str(), &info) != 0 || S_ISREG(info.st_mode)) return false;
    std::cerr << "Skipped " + path + ": " + describeKind(info.st_mode) + "\n";
    return true;
}

int openRegularFile(const std::string& path, std::string& reason) {
    reason = whyNotRegularFile(path);
    if (!reason.empty()) return -1;
    // O_NONBLOCK: should a FIFO have taken the file's place since the check, open returns
    // at once instead of waiting for a writer; O_NOCTTY: a terminal never becomes ours.
    int fd;
    do {
        fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    } while (fd < 0 && errno == EINTR);
    if (fd < 0) {
        reason = describeError(errno);
        return -1;
    }
    struct stat info;
    if (::fstat(fd, &info) != 0) {
        reason = describeError(errno);
        ::close(fd);
        return -1;
    }
    reason = describeKind(info.st_mode);
    const int flags = reason.empty() ? ::fcntl(fd, F_GETFL) : -1;
    if (!reason.empty() || flags < 0 || ::fcntl(fd, F_SETFL, flags & ~O_NONBLOCK) != 0) {
        if (reason.empty()) reason = describeError(errno);
        ::close(fd);
        return -1;
    }
    return fd;
}
