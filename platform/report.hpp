#pragma once

#include <string>

namespace platform {

// Writes one line to stderr, prefixed with the program's name: "sixteen: line". On Windows the
// debugger gets the line too, since a program started from a desktop shortcut has no stderr.
void Report(const std::string& line);

}  // namespace platform
