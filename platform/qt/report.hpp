#pragma once

#include <string>

namespace platform {

// Writes one line to stderr, prefixed with the program's name: "sixteen: line".
void Report(const std::string& line);

}  // namespace platform
