#!/usr/bin/env bash
# Builds the .deb from a configured, built tree and unpacks it for the package tests.
#   build_package.sh CPACK BUILD_DIR OUT_DIR
# OUT_DIR gets package.deb (the package), root/ (its files, as dpkg -x lays them out)
# and control/ (its control files).
set -euo pipefail
cpack=$1
build_dir=$2
out_dir=$3

# Start empty, so a package left from another version is never the one tested.
rm -rf "$out_dir"
mkdir -p "$out_dir"
"$cpack" -G DEB --config "$build_dir/CPackConfig.cmake" -B "$out_dir/cpack"
debs=("$out_dir"/cpack/*.deb)
if [ ${#debs[@]} -ne 1 ]; then
  echo "build_package.sh: expected one .deb, got: ${debs[*]}" >&2
  exit 1
fi
ln -s "${debs[0]}" "$out_dir/package.deb"
dpkg -x "$out_dir/package.deb" "$out_dir/root"
dpkg-deb -e "$out_dir/package.deb" "$out_dir/control"
