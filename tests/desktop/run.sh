#!/usr/bin/env bash
# The desktop stage of ./dev test: in a Debian 13 root and in a Debian testing root (root.sh),
# builds the tree, passes its unit, gui and wayland tests, installs the package it builds and
# runs the desktop tests on KDE's and GNOME's real components.
#   run.sh [LABEL-REGEX]   the labels to run before the desktop tests (see in_root.sh)
# SIXTEEN_SKIP_DESKTOPS=1 skips the stage; SIXTEEN_DESKTOP_SUITES (default "trixie forky") names
# the roots it runs in.
set -euo pipefail
here="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
if [ "${SIXTEEN_SKIP_DESKTOPS:-0}" = 1 ]; then
  echo "desktop stage skipped (SIXTEEN_SKIP_DESKTOPS=1)"
  exit 0
fi
tree="$(cd "$here/../.." && pwd)"
# Each root goes ahead whatever the other's outcome; the stage fails if either did.
status=0
for suite in ${SIXTEEN_DESKTOP_SUITES:-trixie forky}; do
  echo "desktop stage in Debian $suite"
  "$here/root.sh" "$suite" path >/dev/null &&
    "$here/root.sh" "$suite" enter "$tree" /bin/bash /sixteen/src/tests/desktop/in_root.sh \
      "$tree" "$@" || status=1
done
exit "$status"
