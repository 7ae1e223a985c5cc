#include "Toolkit/LineReader.h"

#include "Toolkit/Exceptions.h"
#include "Toolkit/RegularFileStream.h"

bool readLine(std::istream& in, std::string& line) {
    // std::getline succeeds for an unterminated last line (it sets eofbit, not
    // failbit) and fails only when nothing at all was left to read.
    return static_cast<bool>(std::getline(in, line));
}

std::vector<std::string> readLines(std::istream& in) {
    std::vector<std::string> lines;
    std::string line;
    while (readLine(in, line)) lines.push_back(line);
    if (in.bad()) throw IOException("Error reading stream");
    return lines;
}

std::vector<std::string> readLines(const std::string& path) {
    RegularFileStream in(path);
    if (!in.isOpen()) throw IOException("Could not open file (" + path + ")");
    try {
        return readLines(in);
    } catch (const IOException&) {
        throw IOException("Error reading file (" + path + ")");
    }
}
