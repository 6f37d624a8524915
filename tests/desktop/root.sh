#!/usr/bin/env bash
# A Debian 13 root for the desktop tests, made with debootstrap from the mirror this machine's apt
# uses and cached outside the tree, keyed by root-packages.txt.
#   root.sh path         print the root's directory, building it first when missing
#   root.sh enter SRC CMD..  run CMD as root inside it, in a mount and PID namespace of its own:
#                        /proc, /sys, /dev (with /dev/pts) and the source tree SRC (at /sixteen/src)
#                        are bound into it and vanish with the namespace, as does every process
#                        CMD leaves
set -euo pipefail
here="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
cache="${SIXTEEN_ROOT_CACHE:-${XDG_CACHE_HOME:-/var/cache}/sixteen}"
list="$here/root-packages.txt"
key="$(grep -v '^#' "$list" | sort -u | sha256sum | cut -c1-16)"
root="$cache/trixie-$key"

mirror() {
  local uri
  uri="$(sed -n 's/^URIs: *//p' /etc/apt/sources.list.d/debian.sources 2>/dev/null | head -n1)"
  echo "${uri:-http://deb.debian.org/debian}"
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
  local url
  url="$(mirror)"
  mkdir -p "$cache"
  if ! /usr/lib/apt/apt-helper download-file "$url/dists/trixie/Release" "$cache/Release" \
    >/dev/null 2>&1; then
    echo "desktop root: the Debian mirror $url cannot be reached" >&2
    exit 1
  fi
  local work="$root.partial"
  rm -rf "$work"
  debootstrap --variant=minbase trixie "$work" "$url" >"$cache/debootstrap.log" 2>&1 || {
    echo "desktop root: debootstrap failed, see $cache/debootstrap.log" >&2
    exit 1
  }
  printf 'APT::Install-Recommends "false";\nAcquire::Check-Valid-Until "false";\n' \
    >"$work/etc/apt/apt.conf.d/90sixteen"
  # No fsync for each file unpacked: a root that fails half-way is made anew anyway.
  echo force-unsafe-io >"$work/etc/dpkg/dpkg.cfg.d/90sixteen"
  local packages
  packages="$(grep -v '^#' "$list" | tr '\n' ' ')"
  # shellcheck disable=SC2086
  in_root "$work" "" /bin/sh -c "apt-get update -qq && DEBIAN_FRONTEND=noninteractive \
    apt-get install -y -qq --no-install-recommends $packages && apt-get clean" \
    >"$cache/install.log" 2>&1 || {
    echo "desktop root: installing its packages failed, see $cache/install.log" >&2
    exit 1
  }
  # Roots of older package lists go.
  mv "$work" "$root"
  find "$cache" -maxdepth 1 -name 'trixie-*' ! -name "trixie-$key" -exec rm -rf {} +
}

if [ "$(id -u)" -ne 0 ]; then
  echo "desktop root: making and entering it needs root (or SIXTEEN_SKIP_DESKTOPS=1)" >&2
  exit 1
fi

# One user of the root at a time: making it, and the stage's build and the package it installs,
# which are the root's own.
mkdir -p "$cache"
exec 9>"$cache/root.lock"
if ! flock -n 9; then
  echo "desktop root: waiting for another run that uses it to finish" >&2
  flock 9
fi

case "${1:-}" in
  path)
    [ -d "$root" ] || build
    echo "$root"
    ;;
  enter)
    [ $# -ge 3 ] || {
      echo "usage: $0 enter SRC CMD..." >&2
      exit 2
    }
    src="$(cd "$2" && pwd)"
    shift 2
    [ -d "$root" ] || build
    in_root "$root" "$src" "$@"
    ;;
  *)
    echo "usage: $0 path|enter SRC CMD..." >&2
    exit 2
    ;;
esac
