#!/usr/bin/env bash
# The Debian packages docs/DEVELOPING.md names are dev's: the apt-get line of its plain build
# holds BUILD_PACKAGES, no more and no less, and every other apt-get line holds only packages
# that one of dev's lists has.
#   developing_packages.sh SOURCE_DIR
set -euo pipefail
dev=$1/dev
doc=$1/docs/DEVELOPING.md
say() { echo "developing_packages.sh: $*" >&2; }

# The words of dev's array NAME=(...), one a line.
dev_list() {
  sed -n "/^$1=(/,/)/p" "$dev" | sed "s/^$1=(//; s/).*//" | tr -s ' \n' '\n\n' | sed '/^$/d'
}
# One line for each apt-get install line of the document, joined across trailing backslashes:
# its section's heading, a tab, and the packages it names.
apt_lines() {
  awk '/^## / { section = substr($0, 4) }
    /apt-get install/ || joining {
      line = line " " $0
      joining = /\\$/
      if (!joining) {
        sub(/.*apt-get install/, "", line)
        gsub(/\\| -[^ ]*/, "", line)
        print section "\t" line
        line = ""
      }
    }' "$doc"
}
sorted() { tr -s ' ' '\n' | sed '/^$/d' | sort -u; }

status=0
build=$(dev_list BUILD_PACKAGES | sort -u)
[ -n "$build" ] || { say "no BUILD_PACKAGES in $dev"; exit 1; }
plain=$(apt_lines | awk -F'\t' '$1 == "Building with plain CMake" { print $2 }' | sorted)
[ -n "$plain" ] || { say "no apt-get line under \"Building with plain CMake\" in $doc"; exit 1; }
if [ "$plain" != "$build" ]; then
  say "the plain build's packages in $doc are not dev's BUILD_PACKAGES:"
  # diff's status is 1 for lists that differ, as these do.
  { diff <(echo "$plain") <(echo "$build") || true; } |
    sed -n 's/^</  only in the document:/p; s/^>/  only in dev:/p' >&2
  status=1
fi

# The packages of all dev's lists, the lists' references to each other left out.
known=$(for list in $(sed -n 's/^\([A-Z_]*_PACKAGES\)=(.*/\1/p' "$dev"); do dev_list "$list"; done |
  grep -v '^"\$' | sort -u)
while IFS=$'\t' read -r section packages; do
  for package in $packages; do
    grep -qxF "$package" <<<"$known" ||
      { say "\"$section\" in $doc names $package, which no list in dev has"; status=1; }
  done
done < <(apt_lines)
exit "$status"
