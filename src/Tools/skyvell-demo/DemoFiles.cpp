#include "DemoFiles.h"

#include "Toolkit/AtomicFile.h"
#include "Toolkit/Exceptions.h"

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <system_error>

namespace demo {

void writeFileAtomically(const std::string& path, const std::string& bytes) {
    namespace fs = std::filesystem;
    const fs::path target(path);
    std::error_code ec;
    if (target.has_parent_path()) fs::create_directories(target.parent_path(), ec);
    if (ec) throw IOException("Could not create folder (" + target.parent_path().string() + ")");
    if (!::writeFileAtomically(path, bytes))
        throw IOException("Could not write file (" + path + "): " + std::strerror(errno));
}

}  // namespace demo
