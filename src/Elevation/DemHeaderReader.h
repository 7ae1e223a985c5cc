// Reads the fields of a DEM header (both dialects) from its parsed key/value file.
#pragma once

#include "Elevation/Elevation.h"

#include <string>

class GTProperties;

class DemHeaderReader {
  public:
    enum Dialect { BYTEORDER_DIALECT = 1, MAP_XY_DIALECT = 2 };

    struct Result {
        Elevation::DemHeader header;
        Dialect dialect = BYTEORDER_DIALECT;
        // Second dialect only: the edges it gives for validation.
        double south = 0.0;
        double east = 0.0;
    };

    // Reads the keys of the header's dialect in their table order. Throws BadDataException
    // naming the first missing key, a value that is not a number, or a value the grid cannot
    // use (sizes below 1 or past the int range, spacings not above 0, non-finite reals).
    static Result read(const GTProperties& properties);

    // ".dem" for the first dialect, ".bin" for the second.
    static const char* dataExtension(Dialect dialect);

    // Decimal integer in the C library's way (leading blanks, sign, trailing text ignored);
    // BadDataException when no number can be read or it does not fit an int.
    static int parseInt(const std::string& key, const std::string& text);
    // Decimal real the same way; BadDataException when none can be read or it is not finite.
    static double parseDouble(const std::string& key, const std::string& text);
};
