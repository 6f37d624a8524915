"""Prints on stderr what a screen reader finds of the program's window through AT-SPI:
    name <the window's name>
    description <the window's description>
Exits with 1 while the registry lists no application of that name with a window."""
import sys

import gi

gi.require_version("Atspi", "2.0")
from gi.repository import Atspi  # noqa: E402


def main(application):
    desktop = Atspi.get_desktop(0)
    for i in range(desktop.get_child_count()):
        app = desktop.get_child_at_index(i)
        if app is None or app.get_name() != application or app.get_child_count() == 0:
            continue
        window = app.get_child_at_index(0)
        print("name", window.get_name(), file=sys.stderr)
        print("description", window.get_description(), file=sys.stderr)
        return 0
    return 1


sys.exit(main(sys.argv[1]))
