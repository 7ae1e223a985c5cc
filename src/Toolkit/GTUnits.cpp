#include "Toolkit/GTUnits.h"

#include <cmath>
#include <locale>
#include <sstream>

const char* const GTNumberFormater::NAN_STRING = "--";

std::string formatSignificant(double value, int precision) {
    // A stream in default float notation converts exactly like "%.*g", and the classic
    // locale keeps the decimal point whatever locale the desktop has set.
    std::ostringstream out;
    out.imbue(std::locale::classic());
    out.precision(precision);
    out << value;
    return out.str();
}

GTLinearUnit::GTLinearUnit() : GTLinearUnit("", "", 1.0) {}

GTLinearUnit::GTLinearUnit(const std::string& unitName, const std::string& unitAbbrev, double unitFactor)
    : name(unitName), abbrev(unitAbbrev), factor(unitFactor), factorHolder(&factor) {
    bindSequence();
}

GTLinearUnit::GTLinearUnit(const GTLinearUnit& other)
    : GTUnit(other), GTSerializableSequence(), name(other.name), abbrev(other.abbrev), factor(other.factor),
      factorHolder(&factor) {
    bindSequence();
}

GTLinearUnit& GTLinearUnit::operator=(const GTLinearUnit& other) {
    if (this != &other) {
        name = static_cast<const std::string&>(other.name);
        abbrev = static_cast<const std::string&>(other.abbrev);
        factor = other.factor;
        factorHolder.setValue(&factor);
        bindSequence();
    }
    return *this;
}

void GTLinearUnit::bindSequence() {
    clear();
    add(&name);
    add(&abbrev);
    add(&factorHolder);
}

std::string GTLinearUnit::format(double value, int precision) const {
    if (std::isnan(value)) return NAN_STRING;
    return formatSignificant(to(value), precision) + " " + getAbbrev();
}
