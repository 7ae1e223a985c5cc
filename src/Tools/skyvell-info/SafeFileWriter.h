// Writes a file through a temporary file in the same folder that is renamed over the
// target only once it is complete, so a failed or interrupted write never leaves a
// truncated file behind.
#pragma once

#include <fstream>
#include <string>

class SafeFileWriter {
public:
    // Throws IOException "Could not create file (" path ")" when the folder refuses.
    explicit SafeFileWriter(const std::string& path);
    // Removes the temporary file unless commit() succeeded.
    ~SafeFileWriter();
    SafeFileWriter(const SafeFileWriter&) = delete;
    SafeFileWriter& operator=(const SafeFileWriter&) = delete;

    std::ostream& stream() { return out; }
    // Flushes to disk and renames; throws IOException "Could not write file (" path ")".
    void commit();

private:
    std::string target;
    std::string temporary;
    std::ofstream out;
    bool committed = false;
};
