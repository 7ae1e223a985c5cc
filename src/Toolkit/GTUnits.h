// Units of length and speed. The core keeps metres and metres per second; a unit converts
// to and from that base and writes values with its abbreviation ("4050.2 ft").
// Including this header brings the position formatter and the UTM conversion as well.
#pragma once

#include <string>

#include "Toolkit/GTNumberFormater.h"
#include "Toolkit/GTPositionFormater.h"
#include "Toolkit/Serializable.h"
#include "Toolkit/UTM.h"

class GTUnit : public GTNumberFormater {
  public:
    // From the base unit (m, m/s) into this unit.
    virtual double to(double value) const = 0;
    // From this unit back into the base unit.
    virtual double from(double value) const = 0;
    // Full name as shown in menus ("Kilometers per hour").
    virtual std::string getName() const = 0;
    // Written behind formatted values ("km/h").
    virtual std::string getAbbrev() const = 0;
};

// A unit that is a fixed multiple of the base unit. Stored in the settings file as the
// sequence { "name", "abbrev", factor }, the factor with six significant digits.
class GTLinearUnit : public GTUnit, public GTSerializableSequence {
  public:
    // Empty name and abbreviation, factor 1.
    GTLinearUnit();
    // factor: how many of this unit make one base unit.
    GTLinearUnit(const std::string& name, const std::string& abbrev, double factor);
    // Copies the values; the sequence always points at this object's own members.
    GTLinearUnit(const GTLinearUnit& other);
    GTLinearUnit& operator=(const GTLinearUnit& other);
    ~GTLinearUnit() override = default;

    // NaN gives "--"; otherwise the converted value as "%.*g" in the "C" locale, a space
    // and the abbreviation.
    std::string format(double value, int precision) const override;
    double to(double value) const override { return value * factor; }
    double from(double value) const override { return value / factor; }
    std::string getName() const override { return name; }
    std::string getAbbrev() const override { return abbrev; }
    double getFactor() const { return factor; }

  private:
    void bindSequence();

    GTSerializableString name;
    GTSerializableString abbrev;
    double factor;
    GTSerializableValue<double> factorHolder;
};

// Writes a number as "%.*g" would in the "C" locale: precision significant digits, trailing
// zeros dropped, exponent form for very small or large values.
std::string formatSignificant(double value, int precision);
