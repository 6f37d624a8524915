#!/usr/bin/env bash
# The desktop stage of ./dev test: in a Debian 12, a Debian 13 and a Debian testing root (root.sh),
# builds the tree, passes its unit, gui and wayland tests, installs the package it builds and
# runs the desktop tests on KDE's and GNOME's real components (Debian 12's root: GNOME 43's).
#   run.sh [LABEL-REGEX]   the labels to run before the desktop tests (see in_root.sh); by
#                          default none in the root of this machine's own Debian, whose tests
#                          ./dev test has run already
# SIXTEEN_SKIP_DESKTOPS=1 skips the stage; SIXTEEN_DESKTOP_SUITES (default "bookworm trixie forky")
# names the roots it runs in.
set -euo pipefail
here="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
if [ "${SIXTEEN_SKIP_DESKTOPS:-0}" = 1 ]; then
  echo "desktop stage skipped (SIXTEEN_SKIP_DESKTOPS=1)"
  exit 0
fi
tree="$(cd "$here/../.." && pwd)"
# Each root goes ahead whatever the other's outcome; the stage fails if either did.
status=0
host_suite="$(. /etc/os-release && echo "${VERSION_CODENAME:-}")"
for suite in ${SIXTEEN_DESKTOP_SUITES:-bookworm trixie forky}; do
  echo "desktop stage in Debian $suite"
  labels=("$@")
  if [ $# -eq 0 ] && [ "$suite" = "$host_suite" ]; then
    labels=("")
  fi
  "$here/root.sh" "$suite" path >/dev/null &&
    "$here/root.sh" "$suite" enter "$tree" /bin/bash /sixteen/src/tests/desktop/in_root.sh \
      "$tree" "${labels[@]}" || status=1
done
exit "$status"
