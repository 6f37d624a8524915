#include "keys_sentences.hpp"

#include <cstddef>

namespace keys {

std::string Fill(std::string_view pattern, std::initializer_list<std::string_view> words) {
  std::string text;
  for (std::size_t at = 0; at < pattern.size(); ++at) {
    const std::size_t end = pattern.find('}', at);
    if (pattern[at] == '{' && end != std::string_view::npos && end == at + 2 &&
        pattern[at + 1] >= '1' && pattern[at + 1] <= '9') {
      const auto index = static_cast<std::size_t>(pattern[at + 1] - '1');
      if (index < words.size()) {
        text += *(words.begin() + index);
        at = end;
        continue;
      }
    }
    text += pattern[at];
  }
  return text;
}

std::string UsageText() {
  return "Usage: " SIXTEEN_KEYS_COMMAND
         " [--remove | --help]\n"
         "Gives F5 and F6 to Sixteen anywhere on the desktop, where the desktop holds no key\n"
         "for it: on GNOME 42 to 47 as two custom shortcuts of GNOME's, added to yours; where\n"
         "the desktop portal has global shortcuts, by asking the running Sixteen to have the\n"
         "desktop offer them again; elsewhere, by printing the lines for the desktop's\n"
         "configuration, which it does not edit.\n"
         "  --remove  take out the custom shortcuts it added, and nothing else\n"
         "  --help    print this\n"
         "Exit status: 0 done, or nothing to do; 1 failed, nothing changed; 2 bad arguments;\n"
         "3 a key is held by another shortcut, nothing changed; 4 the rest is yours (a dialog\n"
         "to answer, lines to add); 5 no Sixteen runs to be asked.\n";
}

std::string UnknownArgumentText(std::string_view argument) {
  return Fill("{1} is not an argument of " SIXTEEN_KEYS_COMMAND "; " SIXTEEN_KEYS_COMMAND
              " --help says what it takes",
              {argument});
}

std::string NoSessionBusText() {
  return "there is no D-Bus session bus: run " SIXTEEN_KEYS_COMMAND
         " in the desktop session where Sixteen runs; nothing was changed";
}

std::string X11SessionText() {
  return "in an X11 session Sixteen takes F5 and F6 from the X server itself, anywhere on the "
         "desktop; there is nothing to bind";
}

std::string BoundText() {
  return "added the custom shortcuts \"Sixteen: deal\" on F5 and \"Sixteen: stop\" on F6 to "
         "GNOME's keyboard settings: F5 and F6 work anywhere while Sixteen runs";
}

std::string BoundOneText(std::string_view name, std::string_view key) {
  return Fill(
      "added the custom shortcut \"{1}\" on {2} to GNOME's keyboard settings, beside the "
      "other one of Sixteen's that was there: F5 and F6 work anywhere while Sixteen runs",
      {name, key});
}

std::string AlreadyBoundText() {
  return "Sixteen's custom shortcuts are in GNOME's keyboard settings already; nothing was "
         "changed";
}

std::string TakenByCustomShortcutText(std::string_view key, std::string_view name) {
  return Fill(
      "{1} is the key of your custom shortcut \"{2}\"; nothing was changed: give it "
      "another key or remove it in Settings, Keyboard, Custom Shortcuts, then "
      "run " SIXTEEN_KEYS_COMMAND " again",
      {key, name});
}

std::string TakenByGnomeText(std::string_view key, std::string_view name,
                             std::string_view setting) {
  return Fill(
      "{1} is the key of GNOME's shortcut \"{2}\" ({3}); nothing was changed: give it "
      "another key in Settings, Keyboard, View and Customise Shortcuts, then "
      "run " SIXTEEN_KEYS_COMMAND " again",
      {key, name, setting});
}

std::string RemovedText() {
  return "removed Sixteen's custom shortcuts from GNOME's keyboard settings; the others are as "
         "they were";
}

std::string RemovedOneText(std::string_view name) {
  return Fill(
      "removed Sixteen's custom shortcut \"{1}\" from GNOME's keyboard settings; the "
      "others are as they were",
      {name});
}

std::string NothingToRemoveText() {
  return "GNOME's keyboard settings hold no custom shortcut of Sixteen's; nothing was changed";
}

std::string NoSchemaText(std::string_view schema) {
  return Fill(
      "GNOME's settings of custom shortcuts (the schema {1}) are not installed; nothing "
      "was changed",
      {schema});
}

std::string LockedText(std::string_view setting) {
  return Fill(
      "GNOME's custom shortcuts cannot be changed here: the setting {1} is locked; "
      "nothing was changed",
      {setting});
}

std::string NotWrittenText(std::string_view why) {
  return Fill("GNOME's settings could not be written ({1}); nothing was changed", {why});
}

std::string NotWrittenNoReasonText() {
  return "GNOME's settings did not keep what was written; nothing was changed";
}

std::string NotKeptText(std::string_view backend) {
  return Fill(
      "this session keeps no settings (GSettings uses its {1} backend: is "
      "dconf-gsettings-backend installed?); nothing was changed",
      {backend});
}

std::string NoMediaKeysText() {
  return "GNOME's settings daemon, which runs custom shortcuts, is not running in this session "
         "(no org.gnome.SettingsDaemon.MediaKeys on the session bus); nothing was changed";
}

std::string LeftoverShortcutsText() {
  return "Sixteen's custom shortcuts from before are in GNOME's keyboard settings "
         "too; " SIXTEEN_KEYS_COMMAND
         " --remove takes them out, as the desktop holds F5 and F6 for Sixteen itself now";
}

std::string BoundAgainText() {
  return "Sixteen has bound F5 and F6 again through the desktop portal, which holds them for it "
         "now";
}

std::string HeldText() {
  return "F5 and F6 are global already: the desktop holds them for Sixteen; nothing was changed";
}

std::string AskedText() {
  return "Sixteen asked the desktop to offer F5 and F6 again: answer the desktop's dialog";
}

std::string CannotAskOnKdeText() {
  return "KDE does not offer F5 and F6 to Sixteen again: set them in System Settings, Keyboard, "
         "Shortcuts, under Sixteen";
}

std::string CannotAskOnGnomeText() {
  return "GNOME does not offer F5 and F6 to Sixteen again: set them in Settings, Apps, Sixteen, "
         "Global Shortcuts";
}

std::string CannotAskText() {
  return "the desktop does not offer F5 and F6 to Sixteen again: set them in its keyboard "
         "shortcut settings, under Sixteen";
}

std::string NotRunningText() {
  return "Sixteen is not running: this desktop gives the keys to the running program, so start "
         "Sixteen, then run " SIXTEEN_KEYS_COMMAND " again";
}

std::string NoPortalKeysText() {
  return "the running Sixteen takes no keys from the desktop portal (its own line on standard "
         "error says why); nothing was changed";
}

std::string UnexpectedAnswerText(std::string_view error) {
  return Fill("the running Sixteen did not answer as expected ({1}); nothing was changed", {error});
}

std::string SwayLinesText(std::string_view file) {
  return Fill("sway binds keys in its configuration, which " SIXTEEN_KEYS_COMMAND
              " does not edit: add the lines below to {1}, then run swaymsg reload",
              {file});
}

std::string LabwcLinesText(std::string_view file) {
  return Fill("labwc binds keys in its configuration, which " SIXTEEN_KEYS_COMMAND
              " does not edit: add the lines below inside <keyboard> in {1}, then run labwc "
              "--reconfigure",
              {file});
}

std::string WayfireLinesText(std::string_view file) {
  return Fill("Wayfire binds keys in its configuration, which " SIXTEEN_KEYS_COMMAND
              " does not edit: add the lines below to {1}, where its command plugin (on by "
              "default) reads them",
              {file});
}

std::string NiriLinesText(std::string_view file) {
  return Fill("niri binds keys in its configuration, which " SIXTEEN_KEYS_COMMAND
              " does not edit: add the lines below to {1}, into its binds block",
              {file});
}

std::string HyprlandLinesText(std::string_view file) {
  return Fill(
      "Hyprland gives Sixteen's shortcuts their keys in its configuration, "
      "which " SIXTEEN_KEYS_COMMAND " does not edit: add the lines below to {1}",
      {file});
}

std::string CosmicLinesText() {
  return "COSMIC keeps its shortcuts in its Settings, which " SIXTEEN_KEYS_COMMAND
         " does not edit: in Settings, Keyboard, Keyboard Shortcuts, Custom Shortcuts, add a "
         "shortcut for each line below, on its key and with its command";
}

std::string RemoveLinesText(std::string_view desktop, std::string_view file) {
  return Fill("take the lines below out of {2}, if you added them there: " SIXTEEN_KEYS_COMMAND
              " does not edit {1}'s configuration",
              {desktop, file});
}

std::string RemoveCosmicLinesText() {
  return "remove the custom shortcuts below in COSMIC's Settings, if you added them "
         "there: " SIXTEEN_KEYS_COMMAND " does not edit them";
}

std::string OtherDesktopText() {
  return "this desktop is none that " SIXTEEN_KEYS_COMMAND
         " knows, and its portal has no global shortcuts: bind the keys below to their commands "
         "in its keyboard settings";
}

std::string NothingWrittenHereText() {
  return "there is nothing to remove: " SIXTEEN_KEYS_COMMAND " changes nothing on this desktop";
}

}  // namespace keys
