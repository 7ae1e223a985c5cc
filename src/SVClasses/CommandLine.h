// Options every Skyvell program understands.
#pragma once

#include <string>

// Removes "--support-dir DIR" (or "--support-dir=DIR") from the arguments and returns
// DIR, or "" when the option is absent; the last one wins. argc is reduced and
// argv[argc] stays null, so the remaining arguments can go to another parser.
// Throws IllegalArgumentException "Missing folder after --support-dir" when no
// folder follows the option.
std::string takeSupportDirOption(int& argc, char** argv);
