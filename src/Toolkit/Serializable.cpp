#include "Toolkit/Serializable.h"

#include <iostream>

// ---------------------------------------------------------------- strings

namespace {
const char QUOTE = '"';
const char ESCAPE = '\\';
}  // namespace

std::string GTSerializableString::toString() const {
    std::string out(1, QUOTE);
    for (char c : static_cast<const std::string&>(*this)) {
        if (c == ESCAPE || c == QUOTE) {
            out += ESCAPE;
            out += c;
        } else if (c == '\n') {
            out += "\\n";
        } else {
            out += c;
        }
    }
    out += QUOTE;
    return out;
}

unsigned long GTSerializableString::fromString(const std::string& text, unsigned long start) {
    clear();
    unsigned long pos = text.find_first_not_of(whitespace, start);
    if (pos == std::string::npos || text[pos] != QUOTE)
        throw BadDataException("Invalid string begining: '" + text + "'");
    for (++pos; pos < text.size(); ++pos) {
        const char c = text[pos];
        if (c == QUOTE) return pos + 1;
        if (c != ESCAPE) {
            push_back(c);
            continue;
        }
        if (++pos == text.size()) break;
        switch (text[pos]) {
        case ESCAPE: push_back(ESCAPE); break;
        case QUOTE: push_back(QUOTE); break;
        case 'n': push_back('\n'); break;
        default: break;  // unknown escapes vanish with their backslash
        }
    }
    throw BadDataException("String end not found: '" + text + "'");
}

bool GTSerializableString::isEscaped(const std::string& text, unsigned long start, unsigned long pos) {
    if (pos > text.size()) pos = text.size();
    unsigned long backslashes = 0;
    while (pos > start && text[pos - 1] == ESCAPE) {
        --pos;
        ++backslashes;
    }
    return backslashes % 2 == 1;
}

// ---------------------------------------------------------------- sequences

namespace {

const char OPEN = '{';
const char CLOSE = '}';
const char COMMA = ',';

// Where a bare element stops.
const char* const BARE_END = " \t},";

unsigned long skipBlanks(const std::string& text, unsigned long pos) {
    pos = text.find_first_not_of(GTSerializable::whitespace, pos);
    return pos == std::string::npos ? text.size() : pos;
}

[[noreturn]] void fail(const char* what, const std::string& text) {
    throw BadDataException(std::string(what) + ": '" + text + "'");
}

// Position just after the element that starts at `pos`.
unsigned long elementEnd(const std::string& text, unsigned long pos) {
    if (text[pos] == QUOTE) {
        for (unsigned long q = pos + 1; q < text.size(); ++q)
            if (text[q] == QUOTE && !GTSerializableString::isEscaped(text, pos, q)) return q + 1;
        fail("End of string not found", text);
    }
    if (text[pos] == OPEN) {
        int depth = 0;
        for (unsigned long q = pos; q < text.size(); ++q) {
            if (text[q] == OPEN)
                ++depth;
            else if (text[q] == CLOSE && --depth == 0)
                return q + 1;
        }
        fail("Error in subsequence", text);
    }
    const unsigned long end = text.find_first_of(BARE_END, pos);
    if (end == std::string::npos) fail("Unexpected end of sequence", text);
    if (end == pos) fail("Empty element in sequence", text);
    return end;
}

}  // namespace

std::string GTSerializableSequence::toString() const {
    std::string out = "{ ";
    for (size_t i = 0; i < seq.size(); ++i) {
        if (i > 0) out += ", ";
        out += seq[i]->toString();
    }
    return out + " }";
}

void GTSerializableSequence::fromString(const std::string& text) {
    unsigned long pos = 0;
    size_t next = 0;  // index of the element that receives the next text
    for (bool first = true;; first = false) {
        pos = skipBlanks(text, pos);
        if (pos == text.size()) fail("Unexpected end of sequence", text);
        const char c = text[pos];
        if (first && (c == COMMA || c == CLOSE)) fail("Invalid sequence begining", text);
        if (!first && c == CLOSE) return;  // anything after the closing brace is ignored
        if (!first && c == OPEN) fail("Unexpected '{'", text);
        if (c != (first ? OPEN : COMMA)) {
            std::cerr << "Unexpected character (" << pos << "): '" << c << "' in sequence: '" << text << "'\n";
            throw BadDataException("Unexpected character");
        }

        pos = skipBlanks(text, pos + 1);
        if (pos == text.size()) fail("Unexpected end of sequence", text);
        const unsigned long end = elementEnd(text, pos);
        if (next == seq.size()) throw BadDataException("Sequence contains to few elements");
        seq[next++]->fromString(text.substr(pos, end - pos));
        pos = end;
    }
}
