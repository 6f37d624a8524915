#include "desktops.hpp"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

namespace {

using keys::Desktop;

TEST(CurrentDesktop, IsTheFirstKnownNameOfTheListInAnyCase) {
  const std::vector<std::pair<const char*, Desktop>> cases{
      {"GNOME", Desktop::kGnome},
      {"ubuntu:GNOME", Desktop::kGnome},
      {"KDE", Desktop::kKde},
      {"sway", Desktop::kSway},
      {"labwc:wlroots", Desktop::kLabwc},
      {"wayfire", Desktop::kWayfire},
      {"niri", Desktop::kNiri},
      {"COSMIC", Desktop::kCosmic},
      {"Hyprland", Desktop::kHyprland},
      {"XFCE", Desktop::kOther},
      {"", Desktop::kOther},
      {"GNOME-Flashback:GNOME", Desktop::kGnome},
  };
  for (const auto& [value, desktop] : cases) {
    EXPECT_EQ(keys::CurrentDesktop(value), desktop) << value;
  }
}

// The lines are those the README gives each desktop's user, in the user's configuration home.
TEST(LinesFor, EachDesktopThatBindsInItsConfigurationHasTheReadmesLines) {
  const std::string home = "/home/u/.config";
  const std::string deal = "gapplication action " SIXTEEN_APP_ID " deal";
  const std::string stop = "gapplication action " SIXTEEN_APP_ID " stop";
  const std::vector<std::pair<Desktop, keys::ConfigLines>> cases{
      {Desktop::kSway,
       {home + "/sway/config", {"bindsym F5 exec " + deal, "bindsym F6 exec " + stop}}},
      {Desktop::kLabwc,
       {home + "/labwc/rc.xml",
        {"<keybind key=\"F5\"><action name=\"Execute\" command=\"" + deal + "\"/></keybind>",
         "<keybind key=\"F6\"><action name=\"Execute\" command=\"" + stop + "\"/></keybind>"}}},
      {Desktop::kWayfire,
       {home + "/wayfire.ini",
        {"[command]", "binding_sixteen_deal = KEY_F5", "command_sixteen_deal = " + deal,
         "binding_sixteen_stop = KEY_F6", "command_sixteen_stop = " + stop}}},
      {Desktop::kNiri,
       {home + "/niri/config.kdl",
        {"binds {", "    F5 { spawn \"gapplication\" \"action\" \"" SIXTEEN_APP_ID "\" \"deal\"; }",
         "    F6 { spawn \"gapplication\" \"action\" \"" SIXTEEN_APP_ID "\" \"stop\"; }", "}"}}},
      {Desktop::kHyprland,
       {home + "/hypr/hyprland.conf",
        {"bind = , F5, global, " SIXTEEN_APP_ID ":F5",
         "bind = , F6, global, " SIXTEEN_APP_ID ":F6"}}},
      {Desktop::kCosmic, {"", {"F5: " + deal, "F6: " + stop}}},
  };
  for (const auto& [desktop, expected] : cases) {
    const std::optional<keys::ConfigLines> lines = keys::LinesFor(desktop, home);
    ASSERT_TRUE(lines.has_value()) << keys::DesktopName(desktop);
    EXPECT_EQ(lines->file, expected.file);
    EXPECT_EQ(lines->lines, expected.lines) << keys::DesktopName(desktop);
  }
  for (const Desktop desktop : {Desktop::kGnome, Desktop::kKde, Desktop::kOther}) {
    EXPECT_FALSE(keys::LinesFor(desktop, home).has_value());
  }
}

}  // namespace
