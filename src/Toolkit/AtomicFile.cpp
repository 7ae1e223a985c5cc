#include "Toolkit/AtomicFile.h"

#include "Toolkit/SafeFileWriter.h"

#include <cerrno>

bool writeFileAtomically(const std::string& path, const std::string& contents) {
    int why = 0;
    {
        SafeFileWriter file(path, std::nothrow);
        if (file.good()) {
            file.stream().write(contents.data(), static_cast<std::streamsize>(contents.size()));
            if (file.tryCommit()) return true;
        }
        why = file.error();
    }
    // Set once the writer is gone, so that its clean-up cannot change it.
    errno = why;
    return false;
}
