// Splits a tab-separated table into named fields: one header line naming the
// columns, then one record per line. Lines end at '\n' (a '\r' before it stays
// in the last field) and may be of any length; a last line without '\n' is a
// record like the others. Fields are neither trimmed nor quoted.
//
// Errors throw: IOException when the file cannot be opened or is not a regular file
// (a FIFO would block the read; see Toolkit/RegularFile.h), BadDataException
// for an empty file or a record with the wrong number of fields.
#pragma once

#include "Toolkit/RegularFileStream.h"

#include <map>
#include <string>
#include <vector>

class TabFileReader {
  public:
    // Opens the file and reads the header line.
    explicit TabFileReader(const std::string& path);
    virtual ~TabFileReader() = default;

    // Reads the next record into the current fields; false at the end of the file.
    bool nextLine();
    // Column position (0-based), or -1 when the header has no such column.
    int getFieldNumber(const std::string& name) const;
    // The named field of the current record; throws IllegalArgumentException for
    // an unknown column.
    const std::string& getField(const std::string& name) const;
    // Field at a column position of the current record. A header that repeats a
    // name can place a column beyond the record's fields: BadDataException.
    const std::string& getField(int position) const;
    int getLineNumber() const { return lineNumber; }
    int getNumberOfFields() const { return numberOfFields; }

    // Splits the header line; the first position of a repeated name wins.
    void getFieldNames(const std::string& line);
    // Splits a record line at every tab: n tabs give n + 1 fields; an empty line none.
    void getFields(const std::string& line);

  private:
    RegularFileStream input;
    int lineNumber = 0;
    int numberOfFields = 0;
    std::vector<std::string> fields;
    std::map<std::string, int> fieldsNameMap;
};
