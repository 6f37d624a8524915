#!/usr/bin/env bash
# Run by run.sh inside a Debian root, the tree at /sixteen/src. The build stays in the root
# (outside the tree) between runs, so a warm run builds only what changed.
#   in_root.sh TREE [LABEL-REGEX]   TREE: the tree's path on the host, for the log;
#                                   LABEL-REGEX: the labels to run before the desktop tests
#                                   (default: unit, gui and wayland; empty: none, and only what
#                                   the desktop tests need is built)
set -euo pipefail
tree="$1"
labels="${2-^(unit|gui|wayland)$}"
# The build reads a copy of the tree in the root. make goes by times: a fresh clone's files are
# all new, and another tree's may be older than the objects. The copy takes only the files whose
# contents differ, so an unchanged file keeps its time and its objects, whatever checkout it
# came from.
src=/var/tmp/sixteen-src
build=/var/tmp/sixteen-build
sync_copy() {
  local file
  mkdir -p "$src"
  cd /sixteen/src
  while IFS= read -r -d '' file; do
    if ! cmp -s "$file" "$src/$file"; then
      mkdir -p "$src/$(dirname "$file")"
      cp --remove-destination --preserve=mode "$file" "$src/$file"
    fi
  done < <(find . \( -path './build*' -o -path ./.git -o -path ./out \) -prune -o -type f -print0)
  # What the tree no longer has.
  cd "$src"
  while IFS= read -r -d '' file; do
    [ -e "/sixteen/src/$file" ] || rm -f "$file"
  done < <(find . -type f -print0)
  find . -mindepth 1 -type d -empty -delete
  cd /
}
sync_copy
# A build of the tree itself, as earlier runs made it, is no start for one of the copy.
if [ "$(cat "$build/source" 2>/dev/null)" != "$src" ]; then
  rm -rf "$build"
  mkdir -p "$build"
  echo "$src" >"$build/source"
fi
jobs=$(nproc 2>/dev/null || echo 2)
jobs=$((jobs > 4 ? 4 : jobs))
# What the stage runs against, in upstream versions; "none" for what the root does not have.
version() {
  dpkg-query -W -f '${Version}' "$1" 2>/dev/null | sed 's/^[0-9]*://; s/[-+~].*//' | grep . ||
    echo none
}
echo "versions: KWin $(version kwin-wayland), kglobalacceld $(version kglobalacceld)," \
  "xdg-desktop-portal-kde $(version xdg-desktop-portal-kde)," \
  "gnome-shell $(version gnome-shell), gnome-settings-daemon $(version gnome-settings-daemon)," \
  "xdg-desktop-portal-gnome $(version xdg-desktop-portal-gnome)," \
  "xdg-desktop-portal $(version xdg-desktop-portal), sway $(version sway)," \
  "Qt $(version qt6-base-dev), GCC $(g++ -dumpfullversion)"
echo "tree: $tree"
cmake -S "$src" -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DSIXTEEN_WERROR=ON \
  -DBUILD_TESTING=ON -DSIXTEEN_LONG_TESTS=OFF -DSIXTEEN_DESKTOP_TESTS=ON >/dev/null
# Both runs go ahead whatever the other's outcome; the stage fails if either did.
status=0
if [ -n "$labels" ]; then
  cmake --build "$build" -j"$jobs"
  (cd "$build" && ctest -L "$labels" -j"$jobs" --output-on-failure --timeout 600 \
    --no-tests=error) || status=1
else
  # The program, sixteen-keys and the package's other files, and the desktop tests.
  cmake --build "$build" -j"$jobs" --target sixteen sixteen_keys sixteen_install_files \
    desktop_tests
fi
cd "$build"
# The package this tree builds, installed as a user would; removed again at the end, so that the
# next run starts without it.
rm -rf deb
cpack -G DEB --config CPackConfig.cmake -B deb >/dev/null
trap 'dpkg --purge sixteen >/dev/null' EXIT
dpkg -i deb/*.deb >/dev/null
ctest -L '^desktop$' --output-on-failure --timeout 600 --no-tests=error || status=1
exit "$status"
