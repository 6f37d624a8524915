#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "desktop_session.hpp"

// GNOME's Wayland session: gnome-shell headless on a virtual monitor, with a logind of
// python-dbusmock on a system bus of its own (all the shell needs of one), the accessibility bus,
// xdg-desktop-portal-gnome (which asks gnome-control-center to show its dialog) and the portal
// frontend; and the session's user, who presses keys through mutter's RemoteDesktop and buttons
// through AT-SPI. The session starts in the overview; the user leaves it with Escape.
class GnomeDesktop : public DesktopSession {
 public:
  GnomeDesktop();

  // Starts the portal frontend anew, knowing programs by those desktop files.
  void StartPortal(Applications known);
  // Presses and releases the key with that Linux key code.
  bool Tap(std::uint32_t keyCode) const;
  // When the user pressed the last key, as WAYLAND_DEBUG stamps its lines; 0 before any.
  double LastPressStampMs() const;
  // The installed GNOME Shell's major version: 43, 48, 50; 0 if it does not say.
  static int InstalledVersion();
  // Whether the portal of a GNOME of that version has global shortcuts: GNOME 48 and later's do.
  static bool HasPortalShortcuts(int version) { return version >= 48; }
  // Adds a custom keyboard shortcut of the user's, kept under `id` (the last element of its
  // settings path), that runs `command` on `key` (as GNOME writes keys: "F5"), to the end of the
  // user's list, as Settings, Keyboard, Custom Shortcuts does; true if GNOME's settings took it.
  bool AddCustomShortcut(const std::string& id, const std::string& name, const std::string& key,
                         const std::string& command) const;
  // The paths in the user's list of custom shortcuts, as GNOME's settings hold it.
  std::vector<std::string> CustomShortcuts() const;
  // What GNOME's settings hold under a custom shortcut's path: "name", "command" or "binding".
  std::string CustomShortcutKey(const std::string& path, const std::string& key) const;
  // Starts GNOME's media keys daemon, which runs the custom shortcuts.
  void StartMediaKeys();
  // What the media keys daemon said, for a test's failure message.
  std::string MediaKeysLog() const { return mediaKeys_ != nullptr ? mediaKeys_->Stderr() : ""; }

 private:
  // Runs gsettings in the session; its standard output, or nothing if it failed.
  std::optional<std::string> Gsettings(const std::vector<std::string>& arguments) const;

  x11test::Process* mediaKeys_ = nullptr;
  // Ends a child of the shell's that hangs between its fork and its exec (see the constructor);
  // stopped first, while the shell still runs.
  std::jthread hungChildren_;
};
