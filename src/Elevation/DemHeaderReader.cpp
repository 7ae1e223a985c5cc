#include "Elevation/DemHeaderReader.h"

#include "Toolkit/Exceptions.h"
#include "Toolkit/GTProperties.h"

#include <cerrno>
#include <climits>
#include <cmath>
#include <cstdlib>

namespace {

std::string field(const GTProperties& properties, const std::string& key) {
    // The properties object throws "No such field ..." for a missing key.
    return properties.getString(key, std::string(), nullptr);
}

int readInt(const GTProperties& properties, const char* key) {
    return DemHeaderReader::parseInt(key, field(properties, key));
}

double readDouble(const GTProperties& properties, const char* key) {
    return DemHeaderReader::parseDouble(key, field(properties, key));
}

void requirePositive(const char* key, double value) {
    if (!(value > 0.0)) throw BadDataException(std::string("Invalid value in field '") + key + "'");
}

}  // namespace

int DemHeaderReader::parseInt(const std::string& key, const std::string& text) {
    const char* begin = text.c_str();
    char* end = nullptr;
    errno = 0;
    const long value = std::strtol(begin, &end, 10);
    if (end == begin) throw BadDataException("Could not read int in field '" + key + "'");
    if (errno == ERANGE || value < INT_MIN || value > INT_MAX)
        throw BadDataException("Value out of range in field '" + key + "'");
    return static_cast<int>(value);
}

double DemHeaderReader::parseDouble(const std::string& key, const std::string& text) {
    const char* begin = text.c_str();
    char* end = nullptr;
    const double value = std::strtod(begin, &end);
    if (end == begin) throw BadDataException("Could not read double in field '" + key + "'");
    if (!std::isfinite(value)) throw BadDataException("Value out of range in field '" + key + "'");
    return value;
}

DemHeaderReader::Result DemHeaderReader::read(const GTProperties& properties) {
    Result result;
    Elevation::DemHeader& h = result.header;
    const char* columnsKey;
    const char* rowsKey;
    const char* gridxKey;
    const char* gridyKey;
    if (properties.containsKey("BYTEORDER")) {
        result.dialect = BYTEORDER_DIALECT;
        field(properties, "BYTEORDER");  // present; its value is not interpreted
        h.nodata = readInt(properties, "NODATA");
        h.area.x = readDouble(properties, "ULXMAP");
        h.area.y = readDouble(properties, "ULYMAP");
        h.gridx = readDouble(properties, "XDIM");
        h.gridy = readDouble(properties, "YDIM");
        h.columns = readInt(properties, "NCOLS");
        h.rows = readInt(properties, "NROWS");
        columnsKey = "NCOLS";
        rowsKey = "NROWS";
        gridxKey = "XDIM";
        gridyKey = "YDIM";
    } else {
        result.dialect = MAP_XY_DIALECT;
        h.nodata = readInt(properties, "elev_m_missing_flag");
        h.area.x = readDouble(properties, "left_map_x");
        h.area.y = readDouble(properties, "upper_map_y");
        h.gridx = readDouble(properties, "grid_size");
        h.gridy = h.gridx;
        h.columns = readInt(properties, "number_of_columns");
        h.rows = readInt(properties, "number_of_rows");
        result.south = readDouble(properties, "lower_map_y");
        result.east = readDouble(properties, "right_map_x");
        columnsKey = "number_of_columns";
        rowsKey = "number_of_rows";
        gridxKey = "grid_size";
        gridyKey = "grid_size";
    }
    // A grid the sampling could not index or divide by is refused here, before any use.
    requirePositive(columnsKey, h.columns);
    requirePositive(rowsKey, h.rows);
    requirePositive(gridxKey, h.gridx);
    requirePositive(gridyKey, h.gridy);
    h.area.width = h.columns * h.gridx;
    h.area.height = h.rows * h.gridy;
    if (!std::isfinite(h.area.width) || !std::isfinite(h.area.height))
        throw BadDataException(std::string("Invalid value in field '") + gridxKey + "'");
    h.topbottom = false;
    return result;
}

const char* DemHeaderReader::dataExtension(Dialect dialect) { return dialect == BYTEORDER_DIALECT ? ".dem" : ".bin"; }
