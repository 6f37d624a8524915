// Writes on stderr the elapsed text of seven seconds in the time pattern of the locale the
// environment selects.
#include <chrono>
#include <cstdio>

#include "format_settings.hpp"

int main() {
  using namespace std::chrono_literals;
  const platform::TFormatSettings& settings = platform::FormatSettings();
  std::fputs(platform::FormatDuration(settings.LongTimeFormat, settings.Notation, 7s).c_str(),
             stderr);
  return 0;
}
