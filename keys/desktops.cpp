#include "desktops.hpp"

#include <glib.h>

#include <array>
#include <utility>

#include "gnome_shortcuts.hpp"

namespace keys {
namespace {

constexpr std::array<std::pair<std::string_view, Desktop>, 8> kNames{{
    {"GNOME", Desktop::kGnome},
    {"KDE", Desktop::kKde},
    {"sway", Desktop::kSway},
    {"labwc", Desktop::kLabwc},
    {"Wayfire", Desktop::kWayfire},
    {"niri", Desktop::kNiri},
    {"COSMIC", Desktop::kCosmic},
    {"Hyprland", Desktop::kHyprland},
}};

// The key and the command of each of Sixteen's shortcuts, in the desktop's words.
template <class Line>
std::vector<std::string> EachShortcut(Line line) {
  std::vector<std::string> lines;
  lines.reserve(kOwnShortcuts.size());
  for (const OwnShortcut& shortcut : kOwnShortcuts) {
    lines.push_back(line(shortcut));
  }
  return lines;
}

std::string Key(const OwnShortcut& s) { return std::string(s.key); }

}  // namespace

Desktop CurrentDesktop(std::string_view xdgCurrentDesktop) {
  std::size_t start = 0;
  while (start <= xdgCurrentDesktop.size()) {
    const std::size_t end = std::min(xdgCurrentDesktop.find(':', start), xdgCurrentDesktop.size());
    const std::string_view name = xdgCurrentDesktop.substr(start, end - start);
    for (const auto& [known, desktop] : kNames) {
      if (name.size() == known.size() &&
          g_ascii_strncasecmp(name.data(), known.data(), known.size()) == 0) {
        return desktop;
      }
    }
    start = end + 1;
  }
  return Desktop::kOther;
}

std::string_view DesktopName(Desktop desktop) {
  for (const auto& [known, which] : kNames) {
    if (which == desktop) {
      return known;
    }
  }
  return "this desktop";
}

std::optional<ConfigLines> LinesFor(Desktop desktop, const std::string& configHome) {
  switch (desktop) {
    case Desktop::kSway:
      return ConfigLines{configHome + "/sway/config", EachShortcut([](const OwnShortcut& s) {
                           return "bindsym " + Key(s) + " exec " + ActionCommand(s.action);
                         })};
    case Desktop::kLabwc:
      return ConfigLines{configHome + "/labwc/rc.xml", EachShortcut([](const OwnShortcut& s) {
                           return R"(<keybind key=")" + Key(s) +
                                  R"("><action name="Execute" command=")" +
                                  ActionCommand(s.action) + R"("/></keybind>)";
                         })};
    case Desktop::kWayfire: {
      std::vector<std::string> lines{"[command]"};
      for (const OwnShortcut& s : kOwnShortcuts) {
        const std::string name = "sixteen_" + std::string(s.action);
        lines.push_back("binding_" + name + " = KEY_" + Key(s));
        lines.push_back("command_" + name + " = " + ActionCommand(s.action));
      }
      return ConfigLines{configHome + "/wayfire.ini", lines};
    }
    case Desktop::kNiri: {
      std::vector<std::string> lines{"binds {"};
      for (const OwnShortcut& s : kOwnShortcuts) {
        lines.push_back("    " + Key(s) +
                        " { spawn \"gapplication\" \"action\" \"" SIXTEEN_APP_ID "\" \"" +
                        std::string(s.action) + "\"; }");
      }
      lines.emplace_back("}");
      return ConfigLines{configHome + "/niri/config.kdl", lines};
    }
    case Desktop::kHyprland:
      // Through the portal: Hyprland gives the program's shortcuts, named by their keys, a key.
      return ConfigLines{configHome + "/hypr/hyprland.conf", EachShortcut([](const OwnShortcut& s) {
                           return "bind = , " + Key(s) + ", global, " SIXTEEN_APP_ID ":" + Key(s);
                         })};
    case Desktop::kCosmic:
      return ConfigLines{{}, EachShortcut([](const OwnShortcut& s) {
                           return Key(s) + ": " + ActionCommand(s.action);
                         })};
    case Desktop::kGnome:
    case Desktop::kKde:
    case Desktop::kOther:
      break;
  }
  return std::nullopt;
}

}  // namespace keys
