#!/usr/bin/env bash
# Builds the Windows archive from a configured, built Windows tree and checks what it holds.
#   check_zip.sh CPACK WINDOWS_BUILD_DIR OUT_DIR EXECUTABLE VERSION LICENSE
set -euo pipefail
cpack=$1
build_dir=$2
out_dir=$3
exe=$4.exe
version=$5
license=$6

rm -rf "$out_dir"
mkdir -p "$out_dir"
"$cpack" -G ZIP --config "$build_dir/CPackConfig.cmake" -B "$out_dir"
zip=$(find "$out_dir" -maxdepth 1 -name "*-$version-win64.zip")
[ -n "$zip" ] || { echo "check_zip.sh: no *-$version-win64.zip in $out_dir" >&2; exit 1; }
listing=$(unzip -Z1 "$zip" | sed 's|^[^/]*/||' | grep -v '/$' | sort | tr '\n' ' ')
expected="LICENSE.txt README.txt $exe "
if [ "$listing" != "$expected" ]; then
  echo "check_zip.sh: $zip holds '$listing', expected '$expected'" >&2
  exit 1
fi
# Its licence is the project's.
cmp <(unzip -p "$zip" "*/LICENSE.txt") "$license" || { echo "check_zip.sh: LICENSE.txt differs from $license" >&2; exit 1; }
# The archive's program is a Windows executable.
[ "$(unzip -p "$zip" "*/$exe" | head -c 2)" = "MZ" ] || { echo "check_zip.sh: $exe is not a PE file" >&2; exit 1; }
echo "$zip: $(stat -c %s "$zip") bytes, holds $listing"
