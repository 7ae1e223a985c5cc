// Values with a text form, so settings can be stored as text in the settings file.
//
// Text forms:
//   numbers  standard stream format ("0.1", "2.5e-07"); bool as "1" / "0"
//   strings  double-quoted, with \\ for a backslash, \n for a newline, \" for a quote
//   sequences "{ a, b, c }"; elements may be bare, quoted or nested sequences
// Malformed text throws BadDataException.
#pragma once

#include "Toolkit/Exceptions.h"

#include <sstream>
#include <string>
#include <vector>

class GTSerializable {
  public:
    // The blank characters of all text forms.
    static constexpr const char* whitespace = " \t";

    virtual std::string toString() const = 0;
    virtual void fromString(const std::string& text) = 0;
    virtual ~GTSerializable() = default;
};

// A number or bool that lives in another object (the owner of the setting).
// Instantiated for int, unsigned int, float, double and bool.
template <typename T> class GTSerializableValue : public GTSerializable {
  public:
    explicit GTSerializableValue(T* value) : value(value) {}
    void setValue(T* newValue) { value = newValue; }

    std::string toString() const override {
        std::ostringstream out;
        out << *value;
        return out.str();
    }

    // Standard stream extraction: leading blanks skipped, trailing text ignored,
    // bool only from 0 or 1. The value is untouched when nothing can be read.
    void fromString(const std::string& text) override {
        std::istringstream in(text);
        T parsed{};
        if (!(in >> parsed)) throw BadDataException("Could not parse value in '" + text + "'");
        *value = parsed;
    }

  private:
    T* value;
};

// A string that is its own value.
class GTSerializableString : public GTSerializable, public std::string {
  public:
    GTSerializableString() = default;
    GTSerializableString(const std::string& text) : std::string(text) {}
    using std::string::operator=;

    std::string toString() const override;
    void fromString(const std::string& text) override { fromString(text, 0); }
    // Reads a quoted string starting at `start` (blanks skipped) and returns the
    // position just after its closing quote.
    virtual unsigned long fromString(const std::string& text, unsigned long start);

    // Whether the character at `pos` follows an odd run of backslashes that lies
    // between `start` and `pos`.
    static bool isEscaped(const std::string& text, unsigned long start, unsigned long pos);
};

// An ordered list of values written as one text; the elements are not owned and
// usually point into the fields of the object that owns the sequence.
class GTSerializableSequence : public GTSerializable {
  public:
    void add(GTSerializable* element) { seq.push_back(element); }
    void clear() { seq.clear(); }
    unsigned long count() const { return seq.size(); }

    std::string toString() const override;
    // Assigns the elements of `text` to the first, second, ... element in order; a
    // text with fewer elements leaves the remaining ones unchanged.
    void fromString(const std::string& text) override;

  protected:
    std::vector<GTSerializable*> seq;
};
