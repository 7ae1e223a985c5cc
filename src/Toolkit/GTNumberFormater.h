// Turns a number into text; every formatter writes NAN_STRING for a value that is not a number.
#pragma once

#include <string>

class GTNumberFormater {
  public:
    static const char* const NAN_STRING;  // "--"

    virtual std::string format(double value, int precision) const = 0;
    virtual ~GTNumberFormater() = default;
};
