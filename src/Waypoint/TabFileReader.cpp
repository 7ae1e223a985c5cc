#include "Waypoint/TabFileReader.h"

#include "Toolkit/Exceptions.h"
#include "Toolkit/LineReader.h"

#include <iostream>

namespace {

constexpr char SEPARATOR = '\t';

// Splits at every tab; an empty line gives no field at all.
void split(const std::string& line, std::vector<std::string>& out) {
    out.clear();
    if (line.empty()) return;
    std::size_t start = 0;
    for (;;) {
        const std::size_t tab = line.find(SEPARATOR, start);
        if (tab == std::string::npos) {
            out.emplace_back(line, start);
            return;
        }
        out.emplace_back(line, start, tab - start);
        start = tab + 1;
    }
}

}  // namespace

TabFileReader::TabFileReader(const std::string& path) : input(path) {
    if (!input.isOpen()) throw IOException("Could not open input file: " + path);
    lineNumber = 1;
    std::string line;
    if (!readLine(input, line)) throw BadDataException("Error reading first line");
    getFieldNames(line);
}

void TabFileReader::getFieldNames(const std::string& line) {
    std::vector<std::string> names;
    split(line, names);
    fieldsNameMap.clear();
    for (std::size_t i = 0; i < names.size(); ++i) fieldsNameMap.emplace(names[i], static_cast<int>(i));
    numberOfFields = static_cast<int>(fieldsNameMap.size());
}

void TabFileReader::getFields(const std::string& line) {
    split(line, fields);
    if (static_cast<int>(fields.size()) != numberOfFields) {
        const std::string message = "Wrong number of fields at line " + std::to_string(lineNumber);
        std::cerr << message << std::endl;
        throw BadDataException(message);
    }
}

bool TabFileReader::nextLine() {
    ++lineNumber;
    std::string line;
    if (!readLine(input, line)) return false;
    getFields(line);
    return true;
}

int TabFileReader::getFieldNumber(const std::string& name) const {
    auto it = fieldsNameMap.find(name);
    return it == fieldsNameMap.end() ? -1 : it->second;
}

const std::string& TabFileReader::getField(const std::string& name) const {
    const int position = getFieldNumber(name);
    if (position < 0) throw IllegalArgumentException("No column named " + name);
    return getField(position);
}

const std::string& TabFileReader::getField(int position) const {
    if (position < 0 || static_cast<std::size_t>(position) >= fields.size())
        throw BadDataException("Missing field at line " + std::to_string(lineNumber));
    return fields[static_cast<std::size_t>(position)];
}
