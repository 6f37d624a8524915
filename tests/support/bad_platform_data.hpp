#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "session_bus.hpp"
#include "x11_harness.hpp"

// Platform data that no launcher gives Activate or ActivateAction, as another program on the
// session bus may send it: the arguments of SessionBus::CallApplication after the method (and
// the action).
struct BadPlatformData {
  const char* name;
  std::vector<std::string> entry;
};

inline const BadPlatformData kBadPlatformData[] = {
    // 16 MB broke the program's X connection, 1 MB kept the window manager busy for seconds.
    {"StartupIdOf16MB", {"desktop-startup-id", "text", "16777216"}},
    {"StartupIdOf1MB", {"desktop-startup-id", "text", "1048576"}},
    {"StartupIdJustTooLong", {"desktop-startup-id", "text", "1025"}},
    {"StartupIdOfBytes", {"desktop-startup-id", "bytes", "40"}},
    {"StartupIdOfANumber", {"desktop-startup-id", "number", "4242"}},
    {"StartupIdWithAControlCharacter", {"desktop-startup-id", "control", "40"}},
    {"TokenOf16MB", {"activation-token", "text", "16777216"}},
    {"TokenJustTooLong", {"activation-token", "text", "1025"}},
    {"TokenOfBytes", {"activation-token", "bytes", "40"}},
    {"AThousandEntries", {"entry", "entries", "1000"}},
};

// Calls `method` (Activate, or ActivateAction of deal) of the program on `bus` with each of
// them, and expects an InvalidArgs error that does not repeat what it was sent, and `program`
// still running.
inline void ExpectEachRefused(const x11test::SessionBus& bus, const std::string& method,
                              x11test::Process& program) {
  for (const BadPlatformData& bad : kBadPlatformData) {
    SCOPED_TRACE(bad.name);
    std::vector<std::string> call{method};
    if (method == "ActivateAction") {
      call.emplace_back("deal");
    }
    call.insert(call.end(), bad.entry.begin(), bad.entry.end());
    const std::string error = bus.CallApplication(call);
    EXPECT_TRUE(error.starts_with("org.freedesktop.DBus.Error.InvalidArgs\t"))
        << error.substr(0, 200);
    EXPECT_LT(error.size(), 200U) << "the error repeats what it was sent: " << error.substr(0, 400);
    ASSERT_TRUE(program.Running());
  }
}
