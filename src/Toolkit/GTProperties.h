// The settings file: a sorted map of text keys to text values, with typed getters
// that take a default and typed setters.
//
// File format: one line per entry in ascending key order, "key\t= value\n".
// Reading accepts any of space, tab, '=' and ':' as separator; the value starts at
// the first non-separator character after the first separator and runs to the end
// of the line. An empty value is written as "key\t= " and read back as empty; any other
// line without a value is malformed. Lines starting with '#' are comments. Malformed lines are reported on
// standard error ("Invalid Line N: ...", a long line cut short) and skipped; past the
// tenth, one last line gives how many more there were.
#pragma once

#include <iosfwd>
#include <map>
#include <string>

class GTProperties : public std::map<std::string, std::string> {
  public:
    // Does not touch the file. With throwEx set, asking for a missing key throws
    // BadDataException instead of returning the default.
    explicit GTProperties(const std::string& filename = "", bool throwEx = false);

    void setFilename(const std::string& name) { filename = name; }
    const std::string& getFilename() const { return filename; }

    // Merges the file's entries into the map and clears the changed flag.
    // Throws IllegalStateException without a file name and IOException when the
    // file cannot be opened or read; anything but a regular file (a FIFO, a folder)
    // is refused unopened, with a line on standard error saying what it is.
    void read();
    // Writes the file (through a temporary file and a rename) when `force` is set or
    // a setter ran since the last read or save. Throws IllegalStateException without
    // a file name and IOException when the file cannot be written.
    void save(bool force);

    bool containsKey(const std::string& key) const;
    bool hasChanged() const { return changed; }

    // `found`, when not null, tells whether the key is present.
    std::string getString(const std::string& key, const std::string& def, bool* found = nullptr) const;
    int getInt(const std::string& key, int def, bool* found = nullptr) const;
    double getDouble(const std::string& key, double def, bool* found = nullptr) const;
    bool getBool(const std::string& key, bool def, bool* found = nullptr) const;

    void set(const std::string& key, const std::string& value);
    // Without this overload a string literal would pick set(key, bool).
    void set(const std::string& key, const char* value);
    void set(const std::string& key, double value);
    void set(const std::string& key, float value);
    void set(const std::string& key, long value);
    void set(const std::string& key, int value);
    void set(const std::string& key, bool value);

  private:
    // The stored text of `key`, or null when absent (throws when throwEx is set).
    const std::string* lookup(const std::string& key, bool* found) const;

    std::string filename;
    bool throwEx;
    bool changed = false;
};

// Writes the file format above.
std::ostream& operator<<(std::ostream& out, const GTProperties& properties);
// Parses the file format above and merges the entries.
std::istream& operator>>(std::istream& in, GTProperties& properties);
