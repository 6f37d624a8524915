#pragma once

namespace platform {

// The program's action "bind-keys" on org.freedesktop.Application, which sixteen-keys calls where
// the desktop gives keys through its portal: the program asks the desktop to offer its hot keys
// again. It answers with a plain reply where it asked, and otherwise with the D-Bus error named
// for the answer: the application id followed by one of the names below, or, where the program
// takes no keys from a desktop portal at all, org.freedesktop.DBus.Error.NotSupported.
enum class HotKeyOffer {
  kAsked,      // the desktop was asked: it shows its dialog or its shortcut settings
  kHeld,       // the desktop holds every key for the program already
  kCannotAsk,  // the desktop has no way of being asked again: its settings can set the keys
  kNoPortal,   // no desktop portal gives the program keys: they are the X server's, or none
};

inline constexpr const char* kBindKeysAction = "bind-keys";
inline constexpr const char* kKeysHeldError = ".Error.KeysHeld";
inline constexpr const char* kCannotAskError = ".Error.CannotAsk";

}  // namespace platform
