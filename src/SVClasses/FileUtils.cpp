#include "SVClasses/FileUtils.h"

#include "Toolkit/Exceptions.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

const mode_t FOLDER_MODE = 0700;  // owner only
const mode_t FILE_MODE = 0600;

// A trailing slash would make a regular file look absent (ENOTDIR); only existence counts.
std::string withoutTrailingSlashes(std::string path) {
    while (path.size() > 1 && path.back() == '/') path.pop_back();
    return path;
}

bool exists(const std::string& path) {
    struct stat st;
    return ::lstat(path.c_str(), &st) == 0;  // lstat: a dangling link exists too
}

}  // namespace

void checkOrCreateDirectory(const std::string& path) {
    const std::string target = withoutTrailingSlashes(path);
    if (exists(target)) return;
    if (::mkdir(target.c_str(), FOLDER_MODE) != 0)
        throw IOException("Could not create folder '" + path + "' : " + std::strerror(errno));
}

void checkOrCreateFile(const std::string& path) {
    if (exists(path)) return;
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, FILE_MODE);
    if (fd < 0) throw IOException("Could not create file '" + path + "' : " + std::strerror(errno));
    ::close(fd);
}
