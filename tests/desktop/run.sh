#!/usr/bin/env bash
# The desktop stage of ./dev test: in a Debian 13 root (root.sh), builds the tree, passes its
# unit, gui and wayland tests, installs the package it builds and runs the desktop tests on
# KDE's and GNOME's real components. SIXTEEN_SKIP_DESKTOPS=1 skips the stage.
set -euo pipefail
here="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
if [ "${SIXTEEN_SKIP_DESKTOPS:-0}" = 1 ]; then
  echo "desktop stage skipped (SIXTEEN_SKIP_DESKTOPS=1)"
  exit 0
fi
"$here/root.sh" path >/dev/null
tree="$(cd "$here/../.." && pwd)"
exec "$here/root.sh" enter "$tree" /bin/bash /sixteen/src/tests/desktop/in_root.sh "$tree" "$@"
