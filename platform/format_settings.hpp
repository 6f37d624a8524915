#pragma once

#include <chrono>
#include <cstdint>
#include <string>
#include <string_view>

namespace platform {

// How a time pattern is written.
enum class TimeNotation : std::uint8_t {
  Picture,   // Windows-style pictures: H HH h hh m mm s ss t tt 'literal'
  Strftime,  // C library conversions: %H %I %M %S %p %r %T ...
};

// The user's locale settings the program formats with.
struct TFormatSettings {
  TimeNotation Notation = TimeNotation::Strftime;
  std::string LongTimeFormat = "%H:%M:%S";
};

// The process-wide settings, read from the user's locale on first use.
const TFormatSettings& FormatSettings();

// A duration in a time pattern: hour fields give the whole hours (no 12-hour clock, no wrap at
// 24 h), minutes and seconds their part of the hour and minute, and a morning/afternoon
// designator is left out together with the space beside it.
std::string FormatDuration(std::string_view pattern, TimeNotation notation,
                           std::chrono::milliseconds elapsed);

}  // namespace platform
