// RGBA colours in [0, 1] and value-to-colour gradients, both stored in the settings file
// in a brace syntax:
//   colour    "{1, 0, 0}" or, with alpha, "{1, 0, 0, 0.5}"
//   gradient  "{ {-3 , {1, 0, 0}}, {0 , {1, 1, 1}}, {3 , {0, 0, 1}} }"
// Malformed text throws BadDataException; what was parsed before the error stays set.
#pragma once

#include <string>
#include <vector>

#include "Toolkit/Serializable.h"

class GTColor : public GTSerializable {
  public:
    // Opaque black, without alpha.
    GTColor() = default;
    // Components are clamped to [0, 1].
    GTColor(float red, float green, float blue);
    GTColor(float red, float green, float blue, float alpha);
    GTColor(const GTColor&) = default;
    GTColor& operator=(const GTColor&) = default;
    ~GTColor() override = default;

    std::string toString() const override;
    void fromString(const std::string& text) override;

    float getRed() const { return comp[0]; }
    float getGreen() const { return comp[1]; }
    float getBlue() const { return comp[2]; }
    float getAlpha() const { return comp[3]; }
    // The setters clamp to [0, 1] like the constructors.
    void setRed(float v) { comp[0] = clamp(v); }
    void setGreen(float v) { comp[1] = clamp(v); }
    void setBlue(float v) { comp[2] = clamp(v); }
    void setAlpha(float v) { comp[3] = clamp(v); }

    // Red, green, blue, alpha, ready for glColor4fv and friends.
    const float* getFloatv() const { return comp; }
    // Takes three components, or four when withAlpha; without alpha the colour is opaque.
    void set(const float* components, bool withAlpha);
    bool hasAlphaComponent() const { return hasAlpha; }
    void setHasAlphaComponent(bool v) { hasAlpha = v; }

    // This colour becomes (1 - t) * this + t * other; alpha takes part when either colour has it.
    void blend(const GTColor& other, float t);

  private:
    static float clamp(float v);

    float comp[4] = {0.0f, 0.0f, 0.0f, 1.0f};
    bool hasAlpha = false;
};

// Maps a scalar (altitude, vertical speed) to a colour by linear interpolation between key
// colours at positions on the scalar axis.
class GTColorGradient : public GTSerializable {
  public:
    struct Bound {
        GTColor color;
        float position;
    };

    GTColorGradient() = default;
    GTColorGradient(const GTColorGradient&) = default;
    GTColorGradient& operator=(const GTColorGradient&) = default;
    ~GTColorGradient() override = default;

    std::string toString() const override;
    // Replaces all bounds by those of the text, in text order (no sorting).
    void fromString(const std::string& text) override;

    // Inserts before the first bound at or above position; returns the index used.
    int addColor(const GTColor& c, float position);
    int getNumColors() const { return static_cast<int>(colors.size()); }
    // Index errors throw std::out_of_range.
    float getPosition(int i) const;
    const GTColor& getKeyColor(int i) const;
    // Does not reorder: keeping the positions ascending is the caller's business.
    void setPosition(int i, float position);
    void setColor(int i, const GTColor& c);
    void removeAtIndex(int i);

    // The colour for value; values beyond the end bounds take the end colours. A gradient
    // without bounds gives opaque black; a NaN value gives the first bound's colour.
    GTColor getColor(float value) const;

  private:
    std::size_t checkedIndex(int i) const;

    std::vector<Bound> colors;
};
