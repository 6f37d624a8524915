#pragma once

#include <string>
#include <vector>

#include "hotkey.hpp"
#include "language.hpp"

// What the user reads of the hot keys: the lines on stderr, the notices, and what the desktop
// shows next to a key. Keys are named as HotKeyName names them.
namespace platform {

// The keys named one after another as a sentence does: "F5", "F5 and F6", "F5, F6 and F7".
std::string HotKeyNames(const std::vector<std::string>& keys);

// What the desktop shows next to the key in `language`: the purpose, or else the key's name.
std::string HotKeyDescription(const std::string& key, const HotKeyPurpose& purpose,
                              Language language);

// Of a key that is no function key, which no window system is asked for.
std::string UnregistrableKeyText(const HotKey& key);

// Of keys that other programs hold.
std::string TakenHotKeysText(const std::vector<std::string>& keys);

// Of a key the keyboard's map has no key for.
std::string MissingKeyText(const std::string& key);
// Of a key the X server would not grab, with its error code.
std::string RefusedGrabText(const std::string& key, int error);
// Of a key Windows would not register, with its error code.
std::string RefusedRegistrationText(const std::string& key, unsigned long error);

// Where the hot keys go without the portal: under XWayland, the X server sees a key only while
// one of its own windows has the focus. `noPortal` says what the portal lacked.
std::string XWaylandKeysText(const std::string& noPortal);
// Of a platform with no way of taking global keys; `noPortal` says what the portal lacked, empty
// outside a Wayland session.
std::string NoGlobalKeysText(const std::string& platform, const std::string& noPortal);

// What the desktop portal lacked, said as the reason of a line.
std::string NoSessionBusText();
std::string NoPortalText();
std::string NoGlobalShortcutsText();
// Of an application id the portal does not know, with what it answered.
std::string UnknownApplicationIdText(const std::string& id, const std::string& answer);
// Of the portal's answer when it would not register the id, for some other reason.
std::string UnregisteredApplicationIdText(const std::string& answer);
// Of a portal call refused, with its error.
std::string RefusedPortalCallText(const std::string& method, const std::string& error);
// Of a session the portal did not make.
std::string NoPortalSessionText(bool declined);
// Of a list of the held keys the portal did not give.
std::string UnlistedHotKeysText();
std::string ClosedPortalSessionText();
std::string PortalGoneText();
// The keys wait for the portal, which gave them before, to come back: `why` it went.
std::string HotKeysOffText(const std::string& why);
// The portal came up after the keys went elsewhere, and takes them now.
std::string PortalUpText();

// Of keys the desktop was asked for and did not give:
// put on another trigger, described by the desktop;
std::string MovedHotKeyText(const std::string& key, const std::string& trigger);
// held by another shortcut of the desktop's;
std::string TakenShortcutsText(const std::vector<std::string>& keys);
// declined by the user in the desktop's dialog;
std::string DeclinedHotKeysText(const std::vector<std::string>& keys);
// kept for Sixteen with no key on them, as after the user declined them;
std::string UnsetHotKeysText(const std::vector<std::string>& keys);
// not allowed, with no word of why;
std::string RefusedHotKeysText(const std::vector<std::string>& keys);
// taken back after the desktop gave them.
std::string WithdrawnHotKeysText(const std::vector<std::string>& keys);

// A key as the user is told to bind it in the desktop's own keyboard settings: its name and the
// command that does what it does (empty where the desktop's settings cannot reach the program).
struct KeyCommand {
  std::string Key;
  std::string Command;
};

// Where the desktop holds none of the keys for the program: they work in its window, and
// anywhere once sixteen-keys has bound them, or the desktop's keyboard settings run their
// commands.
std::string WindowKeysText(const std::vector<KeyCommand>& keys);
// The same for the desktop's notification, for those who started the program from a menu; empty
// where no command can reach the program.
std::string WindowKeysNoticeText(const std::vector<KeyCommand>& keys);

}  // namespace platform
