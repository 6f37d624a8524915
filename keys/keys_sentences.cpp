/*
 * Builds the text the user reads for each result of the command: a function here picks a message
 * id and hands it to platform::Say with the values that go into it. RunKeysCommand and its helpers
 * choose the function and put the returned string into Said together with an exit status. Nothing
 * is kept between calls. Values are passed by position and are nearly all string views, so the
 * compiler does not notice two of them swapped.
 */
#include "keys_sentences.hpp"

#include "gnome_shortcuts.hpp"
#include "language.hpp"

namespace keys {
namespace {

using platform::Say;
using platform::Sentence;

// The command as the user runs it.
constexpr std::string_view kCommand = SIXTEEN_KEYS_COMMAND;

}  // namespace

std::string UsageText() { return Say(Sentence::kKeysUsage, {kCommand}); }

std::string UnknownArgumentText(std::string_view argument) {
  return Say(Sentence::kKeysUnknownArgument, {argument, kCommand});
}

std::string NoSessionBusText() { return Say(Sentence::kKeysNoSessionBus, {kCommand}); }

std::string X11SessionText() { return Say(Sentence::kKeysX11Session); }

// Names the first two entries of kOwnShortcuts, whatever was added. Tell therefore uses it when
// the count of added names is not one; a third entry in the array would go unmentioned.
std::string BoundText() {
  return Say(Sentence::kKeysBound, {kOwnShortcuts[0].name, kOwnShortcuts[1].name});
}

// Result::names holds no keys, so Tell finds the key by matching the name: "Sixteen: stop" gives
// "F6".
std::string BoundOneText(std::string_view name, std::string_view key) {
  return Say(Sentence::kKeysBoundOne, {name, key});
}

std::string AlreadyBoundText() { return Say(Sentence::kKeysAlreadyBound); }

// The name is the shortcut's settings path when the user's entry has an empty name.
std::string TakenByCustomShortcutText(std::string_view key, std::string_view name) {
  return Say(Sentence::kKeysTakenByCustomShortcut, {key, name, kCommand});
}

std::string TakenByGnomeText(std::string_view key, std::string_view name,
                             std::string_view setting) {
  return Say(Sentence::kKeysTakenByGnome, {key, name, setting, kCommand});
}

std::string RemovedText() { return Say(Sentence::kKeysRemoved); }

std::string RemovedOneText(std::string_view name) { return Say(Sentence::kKeysRemovedOne, {name}); }

std::string NothingToRemoveText() { return Say(Sentence::kKeysNothingToRemove); }

std::string NoSchemaText(std::string_view schema) { return Say(Sentence::kKeysNoSchema, {schema}); }

// The setting is a schema and key separated by a space; for a shortcut's entry, a colon and its
// path follow the schema.
std::string LockedText(std::string_view setting) { return Say(Sentence::kKeysLocked, {setting}); }

std::string NotWrittenText(std::string_view why) { return Say(Sentence::kKeysNotWritten, {why}); }

// Used when neither wait for the store gave a reason, so that no sentence ends in an empty one.
std::string NotWrittenNoReasonText() { return Say(Sentence::kKeysNotWrittenNoReason); }

std::string NotKeptText(std::string_view backend) { return Say(Sentence::kKeysNotKept, {backend}); }

std::string NoMediaKeysText() { return Say(Sentence::kKeysNoMediaKeys, {kMediaKeysDaemon}); }

std::string LeftoverShortcutsText() { return Say(Sentence::kKeysLeftoverShortcuts, {kCommand}); }

std::string RunAgainForPortalText() { return Say(Sentence::kKeysRunAgainForPortal, {kCommand}); }

std::string HeldText() { return Say(Sentence::kKeysHeld); }

std::string AskedText() { return Say(Sentence::kKeysAsked); }

std::string CannotAskOnKdeText() { return Say(Sentence::kKeysCannotAskOnKde); }

std::string CannotAskOnGnomeText() { return Say(Sentence::kKeysCannotAskOnGnome); }

std::string CannotAskText() { return Say(Sentence::kKeysCannotAsk); }

std::string NotRunningText() { return Say(Sentence::kKeysNotRunning, {kCommand}); }

std::string NoPortalKeysText() { return Say(Sentence::kKeysNoPortalKeys); }

std::string UnexpectedAnswerText(std::string_view error) {
  return Say(Sentence::kKeysUnexpectedAnswer, {error});
}

std::string SwayLinesText(std::string_view file) {
  return Say(Sentence::kKeysSwayLines, {kCommand, file});
}

std::string LabwcLinesText(std::string_view file) {
  return Say(Sentence::kKeysLabwcLines, {kCommand, file});
}

std::string WayfireLinesText(std::string_view file) {
  return Say(Sentence::kKeysWayfireLines, {kCommand, file});
}

std::string NiriLinesText(std::string_view file) {
  return Say(Sentence::kKeysNiriLines, {kCommand, file});
}

std::string HyprlandLinesText(std::string_view file) {
  return Say(Sentence::kKeysHyprlandLines, {kCommand, file});
}

std::string CosmicLinesText() { return Say(Sentence::kKeysCosmicLines, {kCommand}); }

// The file goes first and the desktop last, the reverse of the parameters, and the command sits
// between them.
std::string RemoveLinesText(std::string_view desktop, std::string_view file) {
  return Say(Sentence::kKeysRemoveLines, {file, kCommand, desktop});
}

std::string RemoveCosmicLinesText() { return Say(Sentence::kKeysRemoveCosmicLines, {kCommand}); }

// The caller adds the lines it gets for COSMIC to this sentence.
std::string OtherDesktopText() { return Say(Sentence::kKeysOtherDesktop, {kCommand}); }

std::string NothingWrittenHereText() { return Say(Sentence::kKeysNothingWrittenHere, {kCommand}); }

}  // namespace keys
