#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "hotkey.hpp"

namespace platform {

// How a registered key stands with the window system, as its backend last learnt.
enum class HotKeyHold {
  kPending,      // asked for, the answer not in yet (or the desktop portal is away)
  kHeld,         // the window system delivers its presses whichever program has the focus
  kTaken,        // another program, or another shortcut of the desktop's, has it
  kDeclined,     // the desktop or the user did not allow it
  kUnavailable,  // no way of taking it: no global keys here, or not on this keyboard
};

// Where a press of a hot key comes from.
enum class HotKeySource {
  kSystem,  // the window system's delivery of a key it holds: an X11 grab, the portal, Windows
  kWindow,  // the form's own key event, seen only while the form has the focus
};

// A registered key: what it does, and how it stands.
struct HotKeyRecord {
  HotKey Key;
  HotKeyPurpose Purpose;
  HotKeyHold Hold = HotKeyHold::kPending;
  // Held by the desktop so lately that the window may still be handed presses the window system
  // sent it before: those act as the window's.
  bool Settling = false;
};

// The hot keys of one form: what was registered and how each stands. The one record of them:
// the backend that takes the keys writes how they stand here, and keeps no copy.
class HotKeyRegistry {
 public:
  // Records the key as pending; a key registered again under its id replaces the old one.
  void Add(const HotKey& key, const HotKeyPurpose& purpose);
  // Records how the key of `id` stands now; nothing if no such key is registered.
  void SetHold(int id, HotKeyHold hold);
  // Records whether the key of `id` is still settling (HotKeyRecord::Settling).
  void SetSettling(int id, bool settling);
  const HotKeyRecord* Find(int id) const;
  // The key registered for that key combination, if any.
  const HotKeyRecord* Find(std::uint32_t modifiers, std::uint32_t virtualKey) const;
  // The key of that name (as HotKeyName names it), if any.
  const HotKeyRecord* FindNamed(std::string_view name) const;
  // The key whose action has that name, if any.
  const HotKeyRecord* FindAction(std::string_view action) const;
  const std::vector<HotKeyRecord>& Records() const { return records_; }

  // Records the key of `id` as taken by another program; true the first time any key of the
  // form is, when the user is to be told.
  bool MarkTaken(int id);
  // The names of the keys that are taken now, in the order they were registered.
  std::vector<std::string> TakenNames() const;

  // Whether another Sixteen runs on this display and did not answer this one's start, which then
  // runs beside it: the keys found taken are that one's.
  bool BesideSilentSixteen() const { return besideSilentSixteen_; }
  void SetBesideSilentSixteen(bool beside) { besideSilentSixteen_ = beside; }

 private:
  std::vector<HotKeyRecord> records_;
  bool takenMarked_ = false;
  bool besideSilentSixteen_ = false;
};

}  // namespace platform
