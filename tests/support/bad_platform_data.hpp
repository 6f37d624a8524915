#pragma once

#include <string>
#include <vector>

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
