// Options every Skyvell program understands.
#pragma once

#include <string>

// Removes "--support-dir DIR" (or "--support-dir=DIR") from the arguments and returns
// DIR, or "" when the option is absent; the last one wins. argc is reduced and
// argv[argc] stays null, so the remaining arguments can go to another parser.
// Throws IllegalArgumentException "Missing folder after --support-dir" when no
// folder follows the option.
std::string takeSupportDirOption(int& argc, char** argv);

// Whether one of the arguments is "--version" (before any "--" that ends the options).
bool asksForVersion(int argc, char** argv);
// Whether one of the arguments is "--help" or "-h" (before any "--").
bool asksForHelp(int argc, char** argv);
// The version line every program prints for --version: "<program> (Skyvell) <version>".
std::string versionLine(const std::string& program);
