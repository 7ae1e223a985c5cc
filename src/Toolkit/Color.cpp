#include "Toolkit/Color.h"

#include <sstream>
#include <stdexcept>

// ---------------------------------------------------------------------------------------------
// GTColor

GTColor::GTColor(float red, float green, float blue)
    : comp{clamp(red), clamp(green), clamp(blue), 1.0f}, hasAlpha(false) {}

GTColor::GTColor(float red, float green, float blue, float alpha)
    : comp{clamp(red), clamp(green), clamp(blue), clamp(alpha)}, hasAlpha(true) {}

float GTColor::clamp(float v) {
    if (v < 0.0f) return 0.0f;
    if (v > 1.0f) return 1.0f;
    return v;
}

void GTColor::set(const float* components, bool withAlpha) {
    comp[0] = clamp(components[0]);
    comp[1] = clamp(components[1]);
    comp[2] = clamp(components[2]);
    comp[3] = withAlpha ? clamp(components[3]) : 1.0f;
    hasAlpha = withAlpha;
}

void GTColor::blend(const GTColor& other, float t) {
    const int count = (hasAlpha || other.hasAlpha) ? 4 : 3;
    for (int i = 0; i < count; ++i) comp[i] = (1.0f - t) * comp[i] + t * other.comp[i];
    if (count == 4) hasAlpha = true;
}

std::string GTColor::toString() const {
    std::ostringstream out;
    out << "{" << comp[0] << ", " << comp[1] << ", " << comp[2];
    if (hasAlpha) out << ", " << comp[3];
    out << "}";
    return out.str();
}

void GTColor::fromString(const std::string& text) {
    // Stream extraction skips blanks before every character and number.
    std::istringstream in(text);
    char c = 0;
    float v = 0.0f;
    if (!(in >> c) || c != '{') {
        throw BadDataException("No '{' at beginning of sequence '" + text + "'.");
    }
    for (int i = 0; i < 3; ++i) {
        if (i > 0 && (!(in >> c) || c != ',')) throw BadDataException("No ',' where expected");
        if (!(in >> v)) throw BadDataException("No float in sequence");
        comp[i] = clamp(v);
    }
    if (!(in >> c)) throw BadDataException("No ',' or '}' where expected");
    if (c == '}') {
        comp[3] = 1.0f;
        hasAlpha = false;
        return;
    }
    if (c != ',') throw BadDataException("No ',' or '}' where expected");
    if (!(in >> v)) throw BadDataException("No float in sequence (alpha)");
    comp[3] = clamp(v);
    hasAlpha = true;
    if (!(in >> c) || c != '}') throw BadDataException("No '}' where expected");
}

// ---------------------------------------------------------------------------------------------
// GTColorGradient

std::size_t GTColorGradient::checkedIndex(int i) const {
    if (i < 0 || static_cast<std::size_t>(i) >= colors.size()) {
        throw std::out_of_range("GTColorGradient: index " + std::to_string(i) + " out of range");
    }
    return static_cast<std::size_t>(i);
}

int GTColorGradient::addColor(const GTColor& c, float position) {
    std::size_t i = 0;
    while (i < colors.size() && colors[i].position < position) ++i;
    colors.insert(colors.begin() + static_cast<std::ptrdiff_t>(i), Bound{c, position});
    return static_cast<int>(i);
}

float GTColorGradient::getPosition(int i) const { return colors[checkedIndex(i)].position; }

const GTColor& GTColorGradient::getKeyColor(int i) const { return colors[checkedIndex(i)].color; }

void GTColorGradient::setPosition(int i, float position) { colors[checkedIndex(i)].position = position; }

void GTColorGradient::setColor(int i, const GTColor& c) { colors[checkedIndex(i)].color = c; }

void GTColorGradient::removeAtIndex(int i) {
    colors.erase(colors.begin() + static_cast<std::ptrdiff_t>(checkedIndex(i)));
}

GTColor GTColorGradient::getColor(float value) const {
    if (colors.empty()) return GTColor();
    if (value <= colors.front().position) return colors.front().color;
    if (value >= colors.back().position) return colors.back().color;
    for (std::size_t i = 0; i + 1 < colors.size(); ++i) {
        const float p0 = colors[i].position;
        const float p1 = colors[i + 1].position;
        if (p0 <= value && value < p1) {
            GTColor result = colors[i].color;
            result.blend(colors[i + 1].color, (value - p0) / (p1 - p0));
            return result;
        }
    }
    // Only a NaN value (or positions left out of order by setPosition) gets here.
    return colors.front().color;
}

std::string GTColorGradient::toString() const {
    std::ostringstream out;
    out << "{ ";
    for (std::size_t i = 0; i < colors.size(); ++i) {
        out << "{" << colors[i].position << " , " << colors[i].color.toString() << "}";
        out << (i + 1 < colors.size() ? ", " : " ");
    }
    out << "}";
    return out.str();
}

void GTColorGradient::fromString(const std::string& text) {
    colors.clear();
    std::istringstream in(text);
    char c = 0;
    if (!(in >> c) || c != '{') throw BadDataException();
    if (!(in >> c)) throw BadDataException();
    if (c == '}') return;
    in.putback(c);
    for (;;) {
        float position = 0.0f;
        if (!(in >> c) || c != '{') throw BadDataException();
        if (!(in >> position)) throw BadDataException();
        if (!(in >> c) || c != ',') throw BadDataException();
        // The colour runs up to and including the next closing brace.
        const std::streamoff start = in.tellg();
        if (start < 0) throw BadDataException();
        const std::size_t end = text.find('}', static_cast<std::size_t>(start));
        if (end == std::string::npos) throw BadDataException();
        GTColor color;
        color.fromString(text.substr(static_cast<std::size_t>(start), end + 1 - static_cast<std::size_t>(start)));
        in.seekg(static_cast<std::streamoff>(end + 1));
        colors.push_back(Bound{color, position});
        if (!(in >> c) || c != '}') throw BadDataException();
        if (!(in >> c)) throw BadDataException();
        if (c == '}') return;
        if (c != ',') throw BadDataException();
    }
}
