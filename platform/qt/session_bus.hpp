#pragma once

namespace platform {

// Qt's accessibility bridge asks for the session bus when the first button gets its text. With
// no bus anywhere, libdbus starts one through dbus-launch (some 20 ms of start-up and a daemon
// left running) that no assistive technology knows of. This turns that launch off when the
// environment names no session bus, none listens in XDG_RUNTIME_DIR and no accessibility bus is
// announced on the display; wherever a bus exists, accessibility works as before.
// Call once the Qt application exists and before the first window is created.
void SkipUnusedSessionBusLaunch();

// Whether the environment names a session bus, or one listens in XDG_RUNTIME_DIR: where neither
// holds, asking QtDBus for the session bus would start one with dbus-launch.
bool SessionBusNamed();

}  // namespace platform
