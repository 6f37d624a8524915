#!/usr/bin/python3
"""A scriptable desktop portal with global shortcuts, for the hot-key tests.

As the frontend (org.freedesktop.portal.Desktop) it plays the portal a program talks to; as a
backend (org.freedesktop.impl.portal.GlobalShortcuts) it sits behind the real
xdg-desktop-portal. Either way it appends one line per call to the log file, keeps the bound
shortcuts in the state file (so they outlive a restart, as a desktop's do) and takes orders from
the test on /org/sixteen/TestPortal.
"""

import argparse
import json
import os

import dbus
import dbus.lowlevel
import dbus.service
from dbus.mainloop.glib import DBusGMainLoop
from gi.repository import GLib

PORTAL_PATH = "/org/freedesktop/portal/desktop"
CONTROL = "org.sixteen.TestPortal"
PROPERTIES = "org.freedesktop.DBus.Properties"

# How the frontend answers, by case:
#   success             binds what is asked, on the preferred triggers
#   declined, error     BindShortcuts answers response 1 (the user cancelled) or 2, as GNOME
#                       answers its dialog's Cancel
#   gnome-add           as GNOME answers its dialog's Add: ShortcutsChanged with the keys on
#                       "Press F5" and so on, then response 2
#   changed-trigger     binds F5 on CTRL+F5
#   unbound             leaves F6 out of the bound shortcuts
#   kde-held-elsewhere  binds as asked, as KDE's portal answers even when another shortcut of
#                       the desktop's has F5; KDE's shortcuts daemon (org.kde.kglobalaccel) says
#                       which
#   no-trigger          binds as asked but answers with no trigger on any key, as KDE's portal
#                       does for keys the desktop keeps with none on them
#   kde-declined-before the same; KDE's shortcuts daemon gives F5 to no shortcut and F6 to
#                       Sixteen's, as for keys the user declined at an earlier start
#   other-request-path  answers on request paths of its own choosing, not the predicted ones
#   no-registry         has no org.freedesktop.host.portal.Registry
#   registry-refuses    refuses the application id, as for a program with no desktop file
#   no-shortcuts        has no GlobalShortcuts interface at all
CASES = {"success", "declined", "error", "gnome-add", "changed-trigger", "unbound",
         "kde-held-elsewhere", "no-trigger", "kde-declined-before", "other-request-path", "no-registry", "registry-refuses", "no-shortcuts"}


class Journal:
    def __init__(self, log_path, state_path):
        self.log_path = log_path
        self.state_path = state_path

    def write(self, line):
        with open(self.log_path, "a", encoding="utf-8") as log:
            log.write(line + "\n")

    def bound(self, token):
        if not os.path.exists(self.state_path):
            return {}
        with open(self.state_path, encoding="utf-8") as state:
            return json.load(state).get(token, {})

    def bind(self, token, triggers):
        state = {}
        if os.path.exists(self.state_path):
            with open(self.state_path, encoding="utf-8") as file:
                state = json.load(file)
        state.setdefault(token, {}).update(triggers)
        with open(self.state_path, "w", encoding="utf-8") as file:
            json.dump(state, file)


def shortcut_list(triggers):
    return dbus.Array(
        [dbus.Struct((dbus.String(shortcut_id),
                      dbus.Dictionary({"description": dbus.String("described by the test"),
                                       "trigger_description": dbus.String(trigger)},
                                      signature="sv")))
         for shortcut_id, trigger in sorted(triggers.items())],
        signature="(sa{sv})")


def describe(shortcuts):
    return " ".join("%s[%s|%s]" % (str(i), str(p.get("description", "")),
                                   str(p.get("preferred_trigger", "")))
                    for i, p in shortcuts)


class Session(dbus.service.Object):
    def __init__(self, bus, path, interface):
        super().__init__(bus, path)
        self.interface = interface

    @dbus.service.method("org.freedesktop.portal.Session")
    def Close(self):
        self.remove_from_connection()

    @dbus.service.signal("org.freedesktop.portal.Session", signature="a{sv}")
    def Closed(self, details):
        pass


class ImplSession(dbus.service.Object):
    @dbus.service.method("org.freedesktop.impl.portal.Session")
    def Close(self):
        self.remove_from_connection()

    @dbus.service.signal("org.freedesktop.impl.portal.Session")
    def Closed(self):
        pass


def with_shortcut_signals(interface):
    """An object with the signals of a GlobalShortcuts interface, frontend's or backend's."""

    class Signals(dbus.service.Object):
        @dbus.service.signal(interface, signature="osta{sv}")
        def Activated(self, session, shortcut_id, timestamp, options):
            pass

        @dbus.service.signal(interface, signature="osta{sv}")
        def Deactivated(self, session, shortcut_id, timestamp, options):
            pass

        @dbus.service.signal(interface, signature="oa(sa{sv})")
        def ShortcutsChanged(self, session, shortcuts):
            pass

    return Signals


class Frontend(with_shortcut_signals("org.freedesktop.portal.GlobalShortcuts")):
    """org.freedesktop.portal.Desktop with GlobalShortcuts, answering by the case given."""

    def __init__(self, bus, case, journal, activate_when_bound=None, version=1,
                 configure_fails=False):
        super().__init__(bus, PORTAL_PATH)
        self.bus = bus
        self.case = case
        self.activate_when_bound = activate_when_bound
        self.version = version
        self.configure_fails = configure_fails
        self.journal = journal
        self.session = None
        self.session_object = None
        self.token = None
        self.requests = 0
        self.registered = set()

    def respond(self, sender, options, method, response, results):
        sender_part = sender[1:].replace(".", "_")
        token = str(options.get("handle_token", "t"))
        if self.case == "other-request-path":
            self.requests += 1
            token = "portal%d" % self.requests
        path = "%s/request/%s/%s" % (PORTAL_PATH, sender_part, token)

        def answer():
            # To the caller alone, as xdg-desktop-portal sends it.
            signal = dbus.lowlevel.SignalMessage(path, "org.freedesktop.portal.Request",
                                                 "Response")
            signal.set_destination(sender)
            signal.append(dbus.UInt32(response), dbus.Dictionary(results, signature="sv"),
                          signature="ua{sv}")
            self.bus.send_message(signal)
            self.journal.write("Responded " + method)
            if method == "BindShortcuts" and response == 0 and self.activate_when_bound:
                # The key pressed as soon as the desktop holds it.
                self.Activated(dbus.ObjectPath(self.session), self.activate_when_bound,
                               dbus.UInt64(0), dbus.Dictionary({}, signature="sv"))
                self.journal.write("Activated " + self.activate_when_bound)
            return False

        GLib.idle_add(answer)
        return dbus.ObjectPath(path)

    @dbus.service.method("org.freedesktop.host.portal.Registry", in_signature="sa{sv}",
                         sender_keyword="sender")
    def Register(self, app_id, options, sender=None):
        if self.case == "no-registry":
            raise dbus.exceptions.DBusException(
                "no such method", name="org.freedesktop.DBus.Error.UnknownMethod")
        self.journal.write("Register " + str(app_id))
        if self.case == "registry-refuses":
            raise dbus.exceptions.DBusException(
                "App info not found for '%s'" % app_id, name="org.freedesktop.portal.Error.Failed")
        # As xdg-desktop-portal: one application id a connection, told once.
        if sender in self.registered:
            raise dbus.exceptions.DBusException(
                "Could not register app ID: Connection already associated with an application ID",
                name="org.freedesktop.portal.Error.Failed")
        self.registered.add(sender)

    @dbus.service.method(PROPERTIES, in_signature="ss", out_signature="v")
    def Get(self, interface, name):
        self.journal.write("Get %s %s" % (interface, name))
        if self.case == "no-shortcuts" or interface != "org.freedesktop.portal.GlobalShortcuts":
            raise dbus.exceptions.DBusException(
                "no such interface", name="org.freedesktop.DBus.Error.InvalidArgs")
        return dbus.UInt32(self.version, variant_level=1)

    @dbus.service.method("org.freedesktop.portal.GlobalShortcuts", in_signature="osa{sv}",
                         out_signature="")
    def ConfigureShortcuts(self, session, parent_window, options):
        """Version 2: the desktop shows its settings of the session's shortcuts."""
        if self.version < 2 or self.configure_fails:
            raise dbus.exceptions.DBusException(
                "ConfigureShortcuts is not supported", name="org.freedesktop.portal.Error.NotAllowed")
        self.journal.write("ConfigureShortcuts %s parent_window=%s" % (session, parent_window))

    @dbus.service.method("org.freedesktop.portal.GlobalShortcuts", in_signature="a{sv}",
                         out_signature="o", sender_keyword="sender")
    def CreateSession(self, options, sender=None):
        self.token = str(options.get("session_handle_token", ""))
        self.journal.write("CreateSession session_handle_token=%s shortcuts=%s" % (
            self.token, describe(options.get("shortcuts", []))))
        self.session = "%s/session/%s/%s" % (PORTAL_PATH, sender[1:].replace(".", "_"),
                                             self.token)
        self.session_object = Session(self.bus, self.session, "org.freedesktop.portal.Session")
        return self.respond(sender, options, "CreateSession", 0,
                            {"session_handle": dbus.String(self.session)})

    @dbus.service.method("org.freedesktop.portal.GlobalShortcuts", in_signature="oa{sv}",
                         out_signature="o", sender_keyword="sender")
    def ListShortcuts(self, session, options, sender=None):
        self.journal.write("ListShortcuts " + str(session))
        return self.respond(sender, options, "ListShortcuts", 0,
                            {"shortcuts": shortcut_list(self.journal.bound(self.token))})

    @dbus.service.method("org.freedesktop.portal.GlobalShortcuts", in_signature="oa(sa{sv})sa{sv}",
                         out_signature="o", sender_keyword="sender")
    def BindShortcuts(self, session, shortcuts, parent_window, options, sender=None):
        self.journal.write("BindShortcuts %s parent_window=%s" % (describe(shortcuts),
                                                                  parent_window))
        if self.case in ("declined", "error"):
            return self.respond(sender, options, "BindShortcuts",
                                1 if self.case == "declined" else 2, {})
        triggers = {str(i): str(p.get("preferred_trigger", "")) for i, p in shortcuts}
        if self.case == "gnome-add":
            triggers = {i: "Press " + t for i, t in triggers.items()}
            self.journal.bind(self.token, triggers)
            self.ShortcutsChanged(dbus.ObjectPath(self.session), shortcut_list(triggers))
            return self.respond(sender, options, "BindShortcuts", 2, {})
        if self.case == "changed-trigger":
            triggers["F5"] = "CTRL+F5"
        if self.case == "unbound":
            triggers.pop("F6", None)
        if self.case in ("no-trigger", "kde-declined-before"):
            triggers = {i: "" for i in triggers}
        self.journal.bind(self.token, triggers)
        return self.respond(sender, options, "BindShortcuts", 0,
                            {"shortcuts": shortcut_list(triggers)})


class Backend(with_shortcut_signals("org.freedesktop.impl.portal.GlobalShortcuts")):
    """org.freedesktop.impl.portal.GlobalShortcuts, binding whatever it is asked for."""

    def __init__(self, bus, journal):
        super().__init__(bus, PORTAL_PATH)
        self.bus = bus
        self.journal = journal
        self.session = None
        self.sessions = []
        self.token = "backend"

    @dbus.service.method(PROPERTIES, in_signature="ss", out_signature="v")
    def Get(self, interface, name):
        return dbus.UInt32(1, variant_level=1)

    @dbus.service.method(PROPERTIES, in_signature="s", out_signature="a{sv}")
    def GetAll(self, interface):
        return dbus.Dictionary({"version": dbus.UInt32(1)}, signature="sv")

    @dbus.service.method("org.freedesktop.impl.portal.GlobalShortcuts", in_signature="oosa{sv}",
                         out_signature="ua{sv}")
    def CreateSession(self, handle, session, app_id, options):
        self.journal.write("CreateSession app_id=%s options=%s shortcuts=%s" % (
            str(app_id), ",".join(sorted(str(k) for k in options)),
            describe(options.get("shortcuts", []))))
        self.session = str(session)
        self.sessions.append(ImplSession(self.bus, self.session))
        return dbus.UInt32(0), dbus.Dictionary({}, signature="sv")

    @dbus.service.method("org.freedesktop.impl.portal.GlobalShortcuts", in_signature="oo",
                         out_signature="ua{sv}")
    def ListShortcuts(self, handle, session):
        self.journal.write("ListShortcuts")
        return dbus.UInt32(0), dbus.Dictionary(
            {"shortcuts": shortcut_list(self.journal.bound(self.token))}, signature="sv")

    @dbus.service.method("org.freedesktop.impl.portal.GlobalShortcuts",
                         in_signature="ooa(sa{sv})sa{sv}", out_signature="ua{sv}")
    def BindShortcuts(self, handle, session, shortcuts, parent_window, options):
        self.journal.write("BindShortcuts " + describe(shortcuts))
        triggers = {str(i): str(p.get("preferred_trigger", "")) for i, p in shortcuts}
        self.journal.bind(self.token, triggers)
        GLib.idle_add(lambda: self.journal.write("Responded BindShortcuts") and False)
        return dbus.UInt32(0), dbus.Dictionary({"shortcuts": shortcut_list(triggers)},
                                               signature="sv")


class KdeShortcuts(dbus.service.Object):
    """The part of KDE's shortcuts daemon that tells who holds a key (F5 another program or
    none, F6 Sixteen) and forgets a shortcut of a program's."""

    QT_KEY_F5 = 0x01000034

    def __init__(self, bus, journal, f5_elsewhere):
        super().__init__(bus, "/kglobalaccel")
        self.journal = journal
        self.f5_elsewhere = f5_elsewhere

    @dbus.service.method("org.kde.KGlobalAccel", in_signature="i", out_signature="as")
    def action(self, key):
        self.journal.write("KGlobalAccel.action %#x" % key)
        if key == self.QT_KEY_F5:
            return ["org.example.other", "refresh", "Other", "Refresh"] if self.f5_elsewhere else []
        return ["invalid.example.sixteen", "F6", "Sixteen", "Stops the stopwatch"]

    @dbus.service.method("org.kde.KGlobalAccel", in_signature="ss", out_signature="b")
    def unregister(self, component, shortcut):
        self.journal.write("KGlobalAccel.unregister %s %s" % (component, shortcut))
        return True


class Control(dbus.service.Object):
    """What the test makes the portal do."""

    def __init__(self, bus, portal):
        super().__init__(bus, "/org/sixteen/TestPortal")
        self.portal = portal

    def session(self, whose):
        if whose == "ours":
            return dbus.ObjectPath(self.portal.session)
        return dbus.ObjectPath(PORTAL_PATH + "/session/1_99/someone_else")

    @dbus.service.method(CONTROL, in_signature="sss")
    def Send(self, signal, whose, shortcut_id):
        """Emits Activated or Deactivated for `shortcut_id` in our session or a foreign one."""
        emit = getattr(self.portal, signal)
        # With the activation token that portals from 1.21 on add.
        emit(self.session(whose), shortcut_id, dbus.UInt64(0),
             dbus.Dictionary({"activation_token": dbus.String("sixteen-test-token")},
                             signature="sv"))

    @dbus.service.method(CONTROL, in_signature="a{ss}")
    def ChangeShortcuts(self, triggers):
        self.portal.ShortcutsChanged(self.session("ours"), shortcut_list(dict(triggers)))

    @dbus.service.method(CONTROL)
    def CloseSession(self):
        self.portal.session_object.Closed(dbus.Dictionary({}, signature="sv"))
        self.portal.session_object.remove_from_connection()


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--case", default="success", choices=sorted(CASES))
    parser.add_argument("--backend", metavar="BUS_NAME",
                        help="be a GlobalShortcuts backend under this name")
    parser.add_argument("--activate-when-bound", metavar="SHORTCUT_ID",
                        help="emit Activated for it right after answering BindShortcuts")
    parser.add_argument("--version", type=int, default=1,
                        help="the version of GlobalShortcuts it has: 2 has ConfigureShortcuts")
    parser.add_argument("--configure-fails", action="store_true",
                        help="refuse ConfigureShortcuts, as a portal whose backend lacks it does")
    parser.add_argument("--log", required=True)
    parser.add_argument("--state", required=True)
    arguments = parser.parse_args()

    DBusGMainLoop(set_as_default=True)
    bus = dbus.SessionBus()
    journal = Journal(arguments.log, arguments.state)
    if arguments.backend:
        portal = Backend(bus, journal)
        name = arguments.backend
    else:
        portal = Frontend(bus, arguments.case, journal, arguments.activate_when_bound,
                          arguments.version, arguments.configure_fails)
        name = "org.freedesktop.portal.Desktop"
    control = Control(bus, portal)
    owned = dbus.service.BusName(name, bus, do_not_queue=True)
    if arguments.case in ("kde-held-elsewhere", "kde-declined-before"):
        kde = KdeShortcuts(bus, journal, arguments.case == "kde-held-elsewhere")
        kde_name = dbus.service.BusName("org.kde.kglobalaccel", bus, do_not_queue=True)
    journal.write("Ready")
    loop = GLib.MainLoop()
    GLib.unix_signal_add(GLib.PRIORITY_DEFAULT, 15, loop.quit)
    loop.run()
    del owned, control


if __name__ == "__main__":
    main()
