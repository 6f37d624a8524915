#pragma once

#include <string>
#include <vector>

#include "hotkey.hpp"
#include "language.hpp"

// What the user reads of the hot keys: the lines on stderr, the notices, and what the desktop
// shows next to a key, each in `language`, the user's unless a caller says otherwise. Keys are
// named as HotKeyName names them.
namespace platform {

// The keys named one after another as a sentence does: "F5", "F5 and F6", "F5, F6 and F7".
std::string HotKeyNames(const std::vector<std::string>& keys, Language language = UserLanguage());

// Two parts of one line: what happened, and what follows from it.
std::string ClausesText(const std::string& first, const std::string& second,
                        Language language = UserLanguage());

// What the desktop shows next to the key: the purpose, or else the key's name.
std::string HotKeyDescription(const std::string& key, const HotKeyPurpose& purpose,
                              Language language = UserLanguage());

// Of a key that is no function key, which no window system is asked for.
std::string UnregistrableKeyText(const HotKey& key, Language language = UserLanguage());

// Of keys that other programs hold.
std::string TakenHotKeysText(const std::vector<std::string>& keys,
                             Language language = UserLanguage());
// Of keys that the Sixteen already running holds, one that did not answer this one's start,
// which then runs beside it.
std::string HeldBySilentSixteenText(const std::vector<std::string>& keys,
                                    Language language = UserLanguage());

// Of a key the keyboard's map has no key for.
std::string MissingKeyText(const std::string& key, Language language = UserLanguage());
// Of a key the X server would not grab, with its error code.
std::string RefusedGrabText(const std::string& key, int error, Language language = UserLanguage());
// Of a key Windows would not register, with its error code.
std::string RefusedRegistrationText(const std::string& key, unsigned long error,
                                    Language language = UserLanguage());

// Where the hot keys go without the portal: under XWayland, the X server sees a key only while
// one of its own windows has the focus. `noPortal` says what the portal lacked.
std::string XWaylandKeysText(const std::string& noPortal, Language language = UserLanguage());
// Of a platform with no way of taking global keys; `noPortal` says what the portal lacked, empty
// outside a Wayland session.
std::string NoGlobalKeysText(const std::string& platform, const std::string& noPortal,
                             Language language = UserLanguage());

// What the desktop portal lacked, said as the reason of a line.
std::string NoSessionBusText(Language language = UserLanguage());
std::string NoPortalText(Language language = UserLanguage());
std::string NoGlobalShortcutsText(Language language = UserLanguage());
// Of an application id the portal does not know, with what it answered.
std::string UnknownApplicationIdText(const std::string& id, const std::string& answer,
                                     Language language = UserLanguage());
// Of the portal's answer when it would not register the id, for some other reason.
std::string UnregisteredApplicationIdText(const std::string& answer,
                                          Language language = UserLanguage());
// Of a portal call refused, with its error.
std::string RefusedPortalCallText(const std::string& method, const std::string& error,
                                  Language language = UserLanguage());
// Of a session the portal did not make.
std::string NoPortalSessionText(bool declined, Language language = UserLanguage());
// Of a list of the held keys the portal did not give.
std::string UnlistedHotKeysText(Language language = UserLanguage());
std::string ClosedPortalSessionText(Language language = UserLanguage());
std::string PortalGoneText(Language language = UserLanguage());
// The keys wait for the portal, which gave them before, to come back: `why` it went.
std::string HotKeysOffText(const std::string& why, Language language = UserLanguage());
// The portal came up after the keys went elsewhere, and takes them now.
std::string PortalUpText(Language language = UserLanguage());

// Of keys the desktop was asked for and did not give:
// put on another trigger, described by the desktop;
std::string MovedHotKeyText(const std::string& key, const std::string& trigger,
                            Language language = UserLanguage());
// held by another shortcut of the desktop's;
std::string TakenShortcutsText(const std::vector<std::string>& keys,
                               Language language = UserLanguage());
// declined by the user in the desktop's dialog;
std::string DeclinedHotKeysText(const std::vector<std::string>& keys,
                                Language language = UserLanguage());
// kept for Sixteen with no key on them, as after the user declined them;
std::string UnsetHotKeysText(const std::vector<std::string>& keys,
                             Language language = UserLanguage());
// not allowed, with no word of why;
std::string RefusedHotKeysText(const std::vector<std::string>& keys,
                               Language language = UserLanguage());
// taken back after the desktop gave them.
std::string WithdrawnHotKeysText(const std::vector<std::string>& keys,
                                 Language language = UserLanguage());

// A key as the user is told to bind it in the desktop's own keyboard settings: its name and the
// command that does what it does (empty where the desktop's settings cannot reach the program).
struct KeyCommand {
  std::string Key;
  std::string Command;
};

// Where the desktop holds none of the keys for the program: they work in its window, and
// anywhere once sixteen-keys has bound them, or the desktop's keyboard settings run their
// commands.
std::string WindowKeysText(const std::vector<KeyCommand>& keys, Language language = UserLanguage());
// The same for the desktop's notification, for those who started the program from a menu; empty
// where no command can reach the program.
std::string WindowKeysNoticeText(const std::vector<KeyCommand>& keys,
                                 Language language = UserLanguage());

}  // namespace platform
