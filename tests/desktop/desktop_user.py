#!/usr/bin/python3
"""A user at a headless desktop session, for the tests: presses keys through mutter's
RemoteDesktop (GNOME) and answers dialogs through AT-SPI (any desktop). On the session bus as
org.sixteen.TestUser:
  Tap(u code)        presses and releases the key with that Linux key code; writes "pressed T"
                     on stderr, T the time of the press as WAYLAND_DEBUG stamps its lines
                     (CLOCK_REALTIME in microseconds modulo 2^32, as milliseconds); GNOME only
  Press(s label)     clicks the button so labelled in any application's window; an error if
                     none is shown
  Buttons() -> as    the labels of the buttons shown now, for a test's failure message
"""
import sys
import time

import dbus
import dbus.mainloop.glib
import dbus.service
from gi.repository import GLib

NAME = "org.sixteen.TestUser"
PATH = "/org/sixteen/TestUser"
REMOTE = "org.gnome.Mutter.RemoteDesktop"


def atspi():
    import gi

    gi.require_version("Atspi", "2.0")
    from gi.repository import Atspi

    return Atspi


def buttons():
    """Every showing push button of every application, with its label."""
    Atspi = atspi()
    desktop = Atspi.get_desktop(0)
    found = []

    def walk(node, depth):
        if node is None or depth > 40:
            return
        try:
            role = node.get_role()
            states = node.get_state_set()
            if role == Atspi.Role.PUSH_BUTTON and states.contains(Atspi.StateType.SHOWING):
                found.append((node.get_name(), node))
            for i in range(node.get_child_count()):
                walk(node.get_child_at_index(i), depth + 1)
        except GLib.Error:
            pass

    for i in range(desktop.get_child_count()):
        walk(desktop.get_child_at_index(i), 0)
    return found


class User(dbus.service.Object):
    def __init__(self, bus):
        super().__init__(bus, PATH)
        self.bus = bus
        self.session = None

    def keyboard(self):
        """mutter's remote desktop session, made at the first key press."""
        if self.session is None:
            remote = self.bus.get_object(REMOTE, "/org/gnome/Mutter/RemoteDesktop")
            path = remote.CreateSession(dbus_interface=REMOTE)
            self.session = self.bus.get_object(REMOTE, path)
            self.session.Start(dbus_interface=REMOTE + ".Session")
        return self.session

    @dbus.service.method(NAME, in_signature="u", out_signature="")
    def Tap(self, code):
        session = self.keyboard()
        micros = time.clock_gettime_ns(time.CLOCK_REALTIME) // 1000
        sys.stderr.write("pressed %.3f\n" % ((micros % 2**32) / 1000))
        sys.stderr.flush()
        session.NotifyKeyboardKeycode(code, True, dbus_interface=REMOTE + ".Session")
        session.NotifyKeyboardKeycode(code, False, dbus_interface=REMOTE + ".Session")

    @dbus.service.method(NAME, in_signature="s", out_signature="")
    def Press(self, label):
        for name, node in buttons():
            if name == label:
                node.do_action(0)
                return
        shown = [name for name, _ in buttons()]
        sys.stderr.write("no button %s among %s\n" % (label, shown))
        sys.stderr.flush()
        raise dbus.exceptions.DBusException(
            "no button " + label, name="org.sixteen.TestUser.NoSuchButton")

    @dbus.service.method(NAME, in_signature="", out_signature="as")
    def Buttons(self):
        return [name for name, _ in buttons()]


def main():
    dbus.mainloop.glib.DBusGMainLoop(set_as_default=True)
    bus = dbus.SessionBus()
    user = User(bus)
    name = dbus.service.BusName(NAME, bus)
    print("ready", flush=True)
    GLib.MainLoop().run()
    del user, name


if __name__ == "__main__":
    sys.exit(main())
