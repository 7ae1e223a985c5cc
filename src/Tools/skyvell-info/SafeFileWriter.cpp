#include "SafeFileWriter.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

#include "Toolkit/Exceptions.h"

namespace {
constexpr mode_t NEW_FILE_MODE = 0666;  // less the umask, as for any new file

std::string reason()
{
    return std::strerror(errno);
}
}  // namespace

SafeFileWriter::SafeFileWriter(const std::string& path) : target(path)
{
    std::vector<char> name(path.begin(), path.end());
    const char suffix[] = ".tmp-XXXXXX";
    name.insert(name.end(), suffix, suffix + sizeof suffix);
    const int fd = ::mkstemp(name.data());
    if (fd < 0) throw IOException("Could not create file (" + path + "): " + reason());
    temporary = name.data();
    // An existing target keeps its permissions; a new file gets the usual ones.
    struct stat st {};
    mode_t mode = 0;
    if (::stat(path.c_str(), &st) == 0) {
        mode = st.st_mode & 07777;
    } else {
        const mode_t mask = ::umask(0);
        ::umask(mask);
        mode = NEW_FILE_MODE & ~mask;
    }
    ::fchmod(fd, mode);
    ::close(fd);
    out.open(temporary, std::ios::binary | std::ios::trunc);
    if (!out) {
        ::unlink(temporary.c_str());
        throw IOException("Could not create file (" + path + ")");
    }
}

SafeFileWriter::~SafeFileWriter()
{
    if (!committed) {
        out.close();
        ::unlink(temporary.c_str());
    }
}

void SafeFileWriter::commit()
{
    out.flush();
    out.close();
    if (!out) throw IOException("Could not write file (" + target + ")");
    const int fd = ::open(temporary.c_str(), O_RDONLY);
    const bool synced = fd >= 0 && ::fsync(fd) == 0;
    if (fd >= 0) ::close(fd);
    if (!synced || ::rename(temporary.c_str(), target.c_str()) != 0)
        throw IOException("Could not write file (" + target + "): " + reason());
    committed = true;
}
