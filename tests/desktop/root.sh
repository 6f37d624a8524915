#!/usr/bin/env bash
# Debian roots for the desktop tests: bookworm (Debian 12), trixie (Debian 13) and forky (Debian
# testing), made with debootstrap from the mirror this machine's apt uses and cached outside the
# tree, each keyed by its package list and the date of the suite's Release on the mirror.
#   root.sh SUITE path       print the root's directory, building it first when missing
#   root.sh SUITE enter SRC CMD..  run CMD as root inside it, in a mount and PID namespace of its
#                            own: /proc, /sys, /dev (with /dev/pts) and the source tree SRC (at
#                            /sixteen/src) are bound into it and vanish with the namespace, as
#                            does every process CMD leaves
# The packages are those of root-packages.txt (Debian 13's names), changed for a suite by
# root-packages.SUITE.txt where there is one: "-NAME" drops a package, "NAME" adds one.
set -euo pipefail
here="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
cache="${SIXTEEN_ROOT_CACHE:-${XDG_CACHE_HOME:-/var/cache}/sixteen}"

usage() {
  echo "usage: $0 bookworm|trixie|forky path|enter SRC CMD..." >&2
  exit 2
}
suite="${1:-}"
case "$suite" in
  bookworm | trixie | forky) shift ;;
  *) usage ;;
esac

mirror() {
  local uri
  uri="$(sed -n 's/^URIs: *//p' /etc/apt/sources.list.d/debian.sources 2>/dev/null | head -n1)"
  echo "${uri:-http://deb.debian.org/debian}"
}

# The suite's packages, one a line.
packages() {
  local changes="$here/root-packages.$suite.txt"
  [ -f "$changes" ] || changes=/dev/null
  {
    grep -v '^#' "$here/root-packages.txt" | grep -vxFf <(sed -n 's/^-//p' "$changes")
    grep -v -e '^#' -e '^-' "$changes" || true
  } | grep -v '^$' | sort -u
}

# Runs CMD in ROOT in a private mount and PID namespace, SRC (if not empty) at /sixteen/src.
in_root() {
  local dir="$1" src="$2"
  shift 2
  unshare --mount --pid --fork --propagation private -- /bin/bash -c '
    set -e
    dir="$1" src="$2"; shift 2
    mount --rbind /dev "$dir/dev"
    mount -t proc proc "$dir/proc"
    mount --rbind /sys "$dir/sys"
    mount -t tmpfs tmpfs "$dir/tmp"
    if [ -n "$src" ]; then
      mkdir -p "$dir/sixteen/src" && mount --bind "$src" "$dir/sixteen/src"
    fi
    cp /etc/resolv.conf "$dir/etc/resolv.conf"
    exec chroot "$dir" /usr/bin/env -i HOME=/root TERM="${TERM:-dumb}" \
      PATH=/usr/local/sbin:/usr/local/bin:/usr/sbin:/usr/bin:/sbin:/bin LANG=C.UTF-8 "$@"
  ' in_root "$dir" "$src" "$@"
}

build() {
  local url work="$root.partial" script=""
  url="$(mirror)"
  # The debootstrap of older Debians has no script for a suite newer than itself; sid's serves.
  [ -e "/usr/share/debootstrap/scripts/$suite" ] || script=/usr/share/debootstrap/scripts/sid
  rm -rf "$work"
  # shellcheck disable=SC2086
  debootstrap --variant=minbase "$suite" "$work" "$url" $script \
    >"$cache/debootstrap.$suite.log" 2>&1 || {
    echo "desktop root: debootstrap of $suite failed, see $cache/debootstrap.$suite.log" >&2
    exit 1
  }
  # The mirror is a snapshot: its Release files may be past their Valid-Until.
  printf 'APT::Install-Recommends "false";\nAcquire::Check-Valid-Until "false";\n' \
    >"$work/etc/apt/apt.conf.d/90sixteen"
  # No fsync for each file unpacked: a root that fails half-way is made anew anyway.
  echo force-unsafe-io >"$work/etc/dpkg/dpkg.cfg.d/90sixteen"
  local list
  list="$(packages | tr '\n' ' ')"
  # shellcheck disable=SC2086
  in_root "$work" "" /bin/sh -c "apt-get update -qq && DEBIAN_FRONTEND=noninteractive \
    apt-get install -y -qq --no-install-recommends $list && apt-get clean" \
    >"$cache/install.$suite.log" 2>&1 || {
    echo "desktop root: installing the packages of $suite failed, see $cache/install.$suite.log" >&2
    exit 1
  }
  mv "$work" "$root"
  # This suite's roots of older package lists or Release files go; other suites' stay.
  find "$cache" -maxdepth 1 -name "$suite-*" ! -name "$suite-$key" -exec rm -rf {} +
}

if [ "$(id -u)" -ne 0 ]; then
  echo "desktop root: making and entering it needs root (or SIXTEEN_SKIP_DESKTOPS=1)" >&2
  exit 1
fi

# One user of a root at a time: making it, and the stage's build and the package it installs,
# which are the root's own.
mkdir -p "$cache"
exec 9>"$cache/root.$suite.lock"
if ! flock -n 9; then
  echo "desktop root: waiting for another run that uses the $suite root to finish" >&2
  flock 9
fi

# The key: the package list and the date of the suite's Release on the mirror, so that a new
# snapshot of the mirror makes the root anew.
release="$cache/Release.$suite"
if ! /usr/lib/apt/apt-helper download-file "$(mirror)/dists/$suite/Release" "$release.new" \
  >/dev/null 2>&1; then
  rm -f "$release.new"
  echo "desktop root: the Debian mirror $(mirror) cannot be reached" >&2
  exit 1
fi
mv "$release.new" "$release"
key="$( (packages && grep '^Date:' "$release") | sha256sum | cut -c1-16)"
root="$cache/$suite-$key"

case "${1:-}" in
  path)
    [ -d "$root" ] || build
    echo "$root"
    ;;
  enter)
    [ $# -ge 3 ] || usage
    src="$(cd "$2" && pwd)"
    shift 2
    [ -d "$root" ] || build
    in_root "$root" "$src" "$@"
    ;;
  *) usage ;;
esac
