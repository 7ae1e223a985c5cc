#include "Toolkit/GTProperties.h"

#include "Toolkit/AtomicFile.h"
#include "Toolkit/Exceptions.h"
#include "Toolkit/LineReader.h"
#include "Toolkit/RegularFileStream.h"

#include <climits>
#include <cstdlib>
#include <iostream>
#include <sstream>

namespace {

const char* const SEPARATORS = " \t=:";
const char COMMENT_MARK = '#';
// What save() writes between a key and its value.
const char* const WRITTEN_SEPARATOR = "\t= ";
// A damaged file can hold millions of bad lines: the first ones are shown, the rest counted.
constexpr int MAX_REPORTED_LINES = 10;
// Longer bad lines are shown cut to this many bytes.
constexpr std::size_t MAX_REPORTED_LENGTH = 200;

template <typename T> std::string streamText(T value) {
    std::ostringstream out;  // default stream format: at most 6 significant digits
    out << value;
    return out.str();
}

// Parses one line into the map; returns false for a malformed line.
bool parseLine(const std::string& line, GTProperties& properties) {
    const size_t separator = line.find_first_of(SEPARATORS);
    if (separator == std::string::npos) return false;
    const size_t valueStart = line.find_first_not_of(SEPARATORS, separator + 1);
    if (valueStart == std::string::npos) {
        // Only the way save() writes an empty value is read as one; a key typed without a
        // value stays a malformed line.
        if (line.compare(separator, std::string::npos, WRITTEN_SEPARATOR) != 0) return false;
        properties[line.substr(0, separator)] = std::string();
        return true;
    }
    properties[line.substr(0, separator)] = line.substr(valueStart);
    return true;
}

// One write per line: the error stream is unbuffered.
void reportInvalidLine(int lineNumber, const std::string& line) {
    std::string message = "Invalid Line " + std::to_string(lineNumber) + ": ";
    if (line.size() > MAX_REPORTED_LENGTH)
        message += line.substr(0, MAX_REPORTED_LENGTH) + "...";
    else
        message += line;
    std::cerr << message + "\n";
}

}  // namespace

GTProperties::GTProperties(const std::string& filename, bool throwEx) : filename(filename), throwEx(throwEx) {}

void GTProperties::read() {
    if (filename.empty()) throw IllegalStateException();
    // Never std::ifstream: opening a FIFO would wait for a writer.
    RegularFileStream in(filename);
    if (!in.isOpen()) {
        std::cerr << "Properties file " + filename + ": " + in.error() + "\n";
        throw IOException("Error opening properties file for reading (" + filename + ")");
    }
    in >> *this;
    // A folder or an I/O error must not pass for an empty settings file.
    if (in.bad()) throw IOException("Error reading properties file (" + filename + ")");
    changed = false;
}

void GTProperties::save(bool force) {
    if (filename.empty()) throw IllegalStateException();
    if (!force && !changed) return;
    std::ostringstream text;
    text << *this;
    if (!writeFileAtomically(filename, text.str()))
        throw IOException("Error opening properties file for writing (" + filename + ")");
    changed = false;
}

bool GTProperties::containsKey(const std::string& key) const { return find(key) != end(); }

const std::string* GTProperties::lookup(const std::string& key, bool* found) const {
    const auto it = find(key);
    if (found) *found = it != end();
    if (it != end()) return &it->second;
    if (throwEx) throw BadDataException("No such field '" + key + "' in properties");
    return nullptr;
}

std::string GTProperties::getString(const std::string& key, const std::string& def, bool* found) const {
    const std::string* text = lookup(key, found);
    return text ? *text : def;
}

int GTProperties::getInt(const std::string& key, int def, bool* found) const {
    const std::string* text = lookup(key, found);
    if (!text) return def;
    const char* start = text->c_str();
    char* stop = nullptr;
    const long value = std::strtol(start, &stop, 10);
    if (stop == start) throw BadDataException("Could not read int in field '" + key + "'");
    // Out-of-range numbers saturate instead of wrapping into an unrelated value.
    if (value > INT_MAX) return INT_MAX;
    if (value < INT_MIN) return INT_MIN;
    return static_cast<int>(value);
}

double GTProperties::getDouble(const std::string& key, double def, bool* found) const {
    const std::string* text = lookup(key, found);
    if (!text) return def;
    const char* start = text->c_str();
    char* stop = nullptr;
    const double value = std::strtod(start, &stop);
    if (stop == start) throw BadDataException("Could not read double in field '" + key + "'");
    return value;
}

bool GTProperties::getBool(const std::string& key, bool def, bool* found) const {
    const std::string* text = lookup(key, found);
    if (!text) return def;
    if (*text == "YES" || *text == "TRUE") return true;
    if (*text == "NO" || *text == "FALSE") return false;
    throw BadDataException("Could not read boolean in field '" + key + "'");
}

void GTProperties::set(const std::string& key, const std::string& value) {
    (*this)[key] = value;
    changed = true;
}

void GTProperties::set(const std::string& key, const char* value) { set(key, std::string(value)); }
void GTProperties::set(const std::string& key, double value) { set(key, streamText(value)); }
void GTProperties::set(const std::string& key, float value) { set(key, streamText(value)); }
void GTProperties::set(const std::string& key, long value) { set(key, static_cast<int>(value)); }
void GTProperties::set(const std::string& key, int value) { set(key, std::to_string(value)); }
void GTProperties::set(const std::string& key, bool value) { set(key, value ? "TRUE" : "FALSE"); }

std::ostream& operator<<(std::ostream& out, const GTProperties& properties) {
    for (const auto& [key, value] : properties) out << key << WRITTEN_SEPARATOR << value << '\n';
    return out;
}

std::istream& operator>>(std::istream& in, GTProperties& properties) {
    int lineNumber = 0;  // comment lines are not counted
    int invalidLines = 0;
    std::string line;
    while (readLine(in, line)) {
        if (!line.empty() && line[0] == COMMENT_MARK) continue;
        ++lineNumber;
        if (!parseLine(line, properties) && ++invalidLines <= MAX_REPORTED_LINES) reportInvalidLine(lineNumber, line);
    }
    if (invalidLines > MAX_REPORTED_LINES)
        std::cerr << std::to_string(invalidLines - MAX_REPORTED_LINES) + " more invalid lines not shown\n";
    return in;
}
