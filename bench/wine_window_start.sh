#!/usr/bin/env bash
# For the record: the size of the Linux and the Windows executable, and the time from start to
# a mapped window of each, the Windows one under Wine, on one Xvfb of the script's own.
#   bench/wine_window_start.sh [RUNS]     (after ./dev test, which builds both)
set -euo pipefail
cd "$(dirname "${BASH_SOURCE[0]}")/.."
runs=${1:-5}
linux=build/default/app/sixteen
windows=build/windows/app/sixteen.exe
title='F5刷新F6停止计时'
for program in "$linux" "$windows"; do
  [ -x "$program" ] || { echo "$0: $program is not built; run ./dev test first" >&2; exit 1; }
done

scratch=$(mktemp -d)
fifo=$scratch/display
mkfifo "$fifo"
# -noreset: the polls below connect and disconnect, which would otherwise reset the server.
Xvfb -displayfd 3 -screen 0 1600x1000x24 -nolisten tcp -noreset 3>"$fifo" 2>/dev/null &
server=$!
read -r number <"$fifo"
export DISPLAY=:$number
export WINEPREFIX=$PWD/build/windows/bench-wineprefix WINEDEBUG=-all
export WINEDLLOVERRIDES=mscoree,mshtml= XDG_RUNTIME_DIR=$scratch LC_ALL=C.UTF-8
cleanup() {
  wineserver -k 2>/dev/null || true
  kill "$server" 2>/dev/null || true
  rm -rf "$scratch"
}
trap cleanup EXIT

now_ms() { echo $(($(date +%s%N) / 1000000)); }
viewable() { xwininfo -name "$title" 2>/dev/null | grep -q IsViewable; }

# Milliseconds from the start of the command to its window being mapped.
time_to_window() {
  local start end pid
  start=$(now_ms)
  "$@" >/dev/null 2>&1 &
  pid=$!
  until viewable; do
    if ! kill -0 "$pid" 2>/dev/null || [ "$(now_ms)" -gt $((start + 60000)) ]; then
      echo "$0: no window from $*" >&2
      kill "$pid" 2>/dev/null || true
      exit 1
    fi
    sleep 0.005
  done
  end=$(now_ms)
  kill "$pid"
  wait "$pid" 2>/dev/null || true
  while viewable; do sleep 0.01; done
  echo $((end - start))
}

median() { sort -n | awk '{ v[NR] = $1 } END { print v[int((NR + 1) / 2)] }'; }

size_kib() { echo $(($(stat -c %s "$1") / 1024)); }
stripped_kib() {
  "$1" -o "$scratch/stripped" "$2"
  size_kib "$scratch/stripped"
}

echo "executable sizes (KiB, as built / stripped):"
echo "  linux   $(size_kib "$linux") / $(stripped_kib strip "$linux")  (+ Qt 6 shared libraries)"
echo "  windows $(size_kib "$windows") / $(stripped_kib x86_64-w64-mingw32-strip "$windows")" \
  " (static; imports only Windows' own DLLs)"

wineboot --init >/dev/null 2>&1
wineserver -w
echo "time from start to mapped window (ms, median of $runs):"
for _ in $(seq "$runs"); do time_to_window "$linux"; done | median | sed 's/^/  linux             /'
cold=$(time_to_window wine "$windows")
echo "  wine, cold server $cold"
# Warm: a wineserver and Wine's desktop process already running, as after a first program.
wineserver -w
wineserver -p
time_to_window wine "$windows" >/dev/null
for _ in $(seq "$runs"); do time_to_window wine "$windows"; done | median |
  sed 's/^/  wine, warm server /'
