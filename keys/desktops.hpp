#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace keys {

// The desktops sixteen-keys tells apart, by what XDG_CURRENT_DESKTOP says.
enum class Desktop { kGnome, kKde, kSway, kLabwc, kWayfire, kNiri, kCosmic, kHyprland, kOther };

// The desktop an XDG_CURRENT_DESKTOP value names: a list separated by ':', the first known name
// counting, in any case ("ubuntu:GNOME" is GNOME).
Desktop CurrentDesktop(std::string_view xdgCurrentDesktop);

// The lines that bind F5 and F6 to Sixteen's actions in a desktop's own configuration, as the
// README gives them, and the file they go in (under `configHome`, the user's XDG_CONFIG_HOME).
// COSMIC keeps its shortcuts in its Settings: no file, one line a shortcut ("F5: command").
struct ConfigLines {
  std::string file;
  std::vector<std::string> lines;
};

// The lines for a desktop that binds keys in its configuration; none for the others.
std::optional<ConfigLines> LinesFor(Desktop desktop, const std::string& configHome);

// The desktop's name as it calls itself: "sway".
std::string_view DesktopName(Desktop desktop);

}  // namespace keys
