// Writes a file through a temporary file in the same folder that is flushed to disk and
// renamed over the target only once it is complete, so a failed or interrupted write never
// leaves a truncated file behind. An existing target keeps its permission bits; a new file
// gets 0666 less the process umask.
#pragma once

#include <fstream>
#include <new>
#include <string>

class SafeFileWriter {
  public:
    // Throws IOException "Could not create file (" path ")..." when the folder refuses.
    explicit SafeFileWriter(const std::string& path);
    // The same without throwing: good() tells whether the temporary file exists.
    SafeFileWriter(const std::string& path, std::nothrow_t);
    // Removes the temporary file unless commit() succeeded.
    ~SafeFileWriter();
    SafeFileWriter(const SafeFileWriter&) = delete;
    SafeFileWriter& operator=(const SafeFileWriter&) = delete;

    bool good() const { return !temporary.empty(); }
    // The errno of the step that failed (0 when none did).
    int error() const { return failure; }
    std::ostream& stream() { return out; }
    // Flushes to disk and renames; throws IOException "Could not write file (" path ")...".
    void commit();
    // The same without throwing: false when a step failed (see error()); the temporary file
    // is then removed and the target untouched.
    bool tryCommit();

  private:
    bool fail(int errorNumber);

    std::string target;
    std::string temporary;
    std::ofstream out;
    int failure = 0;
    bool committed = false;
};
