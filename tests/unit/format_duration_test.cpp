#include <gtest/gtest.h>

#include <chrono>
#include <string>

#include "format_settings.hpp"

namespace {

using namespace std::chrono_literals;
using platform::FormatDuration;
using platform::TimeNotation;

struct DurationCase {
  const char* pattern;
  TimeNotation notation;
  std::chrono::milliseconds elapsed;
  const char* expected;
};

class FormatDurationCases : public testing::TestWithParam<DurationCase> {};

TEST_P(FormatDurationCases, Formats) {
  const DurationCase& c = GetParam();
  EXPECT_EQ(FormatDuration(c.pattern, c.notation, c.elapsed), c.expected)
      << "pattern '" << c.pattern << "'";
}

constexpr auto kPicture = TimeNotation::Picture;
constexpr auto kStrftime = TimeNotation::Strftime;
constexpr auto k7s = std::chrono::milliseconds(7s);

INSTANTIATE_TEST_SUITE_P(
    Patterns, FormatDurationCases,
    testing::Values(DurationCase{"H:mm:ss", kPicture, k7s, "0:00:07"},
                    DurationCase{"h:mm:ss tt", kPicture, k7s, "0:00:07"},
                    DurationCase{"tt h:mm:ss", kPicture, k7s, "0:00:07"},
                    DurationCase{"HH:mm:ss", kPicture, k7s, "00:00:07"},
                    DurationCase{"H:mm:ss", kPicture, 25h + 3min + 9s, "25:03:09"},
                    DurationCase{"H:mm:ss", kPicture, 59min + 59s + 999ms, "0:59:59"},
                    DurationCase{"HH:mm:ss", kPicture, 100h, "100:00:00"},
                    DurationCase{"H' h 'mm' min'", kPicture, 2h + 5min, "2 h 05 min"},
                    DurationCase{"H'''x'", kPicture, 3h, "3'x"},
                    DurationCase{"%H:%M:%S", kStrftime, k7s, "00:00:07"},
                    DurationCase{"%I:%M:%S %p", kStrftime, k7s, "00:00:07"},
                    DurationCase{"%p %I:%M:%S", kStrftime, k7s, "00:00:07"},
                    DurationCase{"%r", kStrftime, k7s, "00:00:07"},
                    DurationCase{"%T", kStrftime, 13h + 4s, "13:00:04"},
                    DurationCase{"%H时%M分%S秒", kStrftime, k7s, "00时00分07秒"},
                    DurationCase{"%H:%M:%S", kStrftime, 25h + 3min + 9s, "25:03:09"},
                    DurationCase{"%H:%M:%S", kStrftime, 100h + 59min + 59s, "100:59:59"},
                    DurationCase{"%l:%M:%S %p %Z", kStrftime, k7s, " 0:00:07"},
                    DurationCase{"%-H:%M:%S", kStrftime, k7s, "0:00:07"},
                    DurationCase{"%OH:%EM:%S", kStrftime, k7s, "00:00:07"},
                    DurationCase{"%H h %M%% %q", kStrftime, 1h, "01 h 00% %q"},
                    DurationCase{"%H:%M:%S", kStrftime, -5s, "00:00:00"}));

}  // namespace
