#pragma once

#include <string>
#include <string_view>

// Every sentence sixteen-keys says, in the user's language, from the program's catalogue
// (po/sixteen.pot, the entries named Keys...).
namespace keys {

// What sixteen-keys --help prints.
std::string UsageText();
std::string UnknownArgumentText(std::string_view argument);

// Where sixteen-keys cannot work.
std::string NoSessionBusText();
std::string X11SessionText();

// GNOME 42 to 47: its custom shortcuts.
std::string BoundText();
std::string BoundOneText(std::string_view name, std::string_view key);
std::string AlreadyBoundText();
std::string TakenByCustomShortcutText(std::string_view key, std::string_view name);
std::string TakenByGnomeText(std::string_view key, std::string_view name, std::string_view setting);
std::string RemovedText();
std::string RemovedOneText(std::string_view name);
std::string NothingToRemoveText();
std::string NoSchemaText(std::string_view schema);
std::string LockedText(std::string_view setting);
std::string NotWrittenText(std::string_view why);
std::string NotWrittenNoReasonText();
std::string NotKeptText(std::string_view backend);
std::string NoMediaKeysText();
// GNOME 48 and later, where the portal holds the keys too.
std::string LeftoverShortcutsText();
std::string RunAgainForPortalText();

// Desktops whose portal has global shortcuts: what the running Sixteen answered.
std::string HeldText();
std::string AskedText();
std::string CannotAskOnKdeText();
std::string CannotAskOnGnomeText();
std::string CannotAskText();
std::string NotRunningText();
std::string NoPortalKeysText();
std::string UnexpectedAnswerText(std::string_view error);

// Desktops that bind keys in their own configuration, which sixteen-keys leaves alone: the lines
// follow on standard output.
std::string SwayLinesText(std::string_view file);
std::string LabwcLinesText(std::string_view file);
std::string WayfireLinesText(std::string_view file);
std::string NiriLinesText(std::string_view file);
std::string HyprlandLinesText(std::string_view file);
std::string CosmicLinesText();
std::string RemoveLinesText(std::string_view desktop, std::string_view file);
std::string RemoveCosmicLinesText();
// A desktop sixteen-keys does not know.
std::string OtherDesktopText();
std::string NothingWrittenHereText();

}  // namespace keys
