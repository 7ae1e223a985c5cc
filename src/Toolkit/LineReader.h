// Line reader shared by the text readers (settings file, DEM headers, ...).
//
// Lines are separated by '\n' only; a '\r' before it stays part of the line, so
// callers that care about CRLF files strip it themselves. A last line without a
// final newline is delivered like every other line. A file ending in '\n' does not
// produce an extra empty line at the end.
#pragma once

#include <istream>
#include <string>
#include <vector>

// Reads the next line of `in` into `line` (without its '\n').
// Returns false once the input is exhausted (nothing left to deliver).
bool readLine(std::istream& in, std::string& line);

// Every line of `in`, from its current position to its end.
// Throws IOException("Error reading stream") when the stream reports a read failure.
std::vector<std::string> readLines(std::istream& in);

// Every line of the file at `path`.
// Throws IOException "Could not open file (" path ")" when it cannot be opened or is not
// a regular file (a FIFO, a folder; see Toolkit/RegularFile.h) and
// "Error reading file (" path ")" when reading fails part-way (an I/O error).
// Callers with a message of their own open the stream themselves and use the stream form.
std::vector<std::string> readLines(const std::string& path);
