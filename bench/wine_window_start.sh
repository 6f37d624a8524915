#!/usr/bin/env bash
# For the record: the Windows program under Wine against its floors, on one Xvfb of the
# script's own: the size of the executable against a plain Win32 window of 16 buttons built with
# the same flags, and the time from start to a mapped window with the title against `wine
# notepad` and that plain window, started the same way with the same wineserver running, in
# alternating rounds; the Linux program's start-up is given beside them.
#   bench/wine_window_start.sh [RUNS]     (5 rounds unless given)
set -euo pipefail
cd "$(dirname "${BASH_SOURCE[0]}")/.."
runs=${1:-5}
linux=build/default/app/sixteen
windows=build/windows/app/sixteen.exe
floor=build/windows/bench/win32_floor/sixteen_win32_floor.exe
title='F5刷新F6停止计时'
notepad_title='Untitled - Notepad'
[ -x "$linux" ] || { echo "$0: $linux is not built; run ./dev bench first" >&2; exit 1; }
for program in "$windows" "$floor"; do
  [ -f "$program" ] || {
    echo "$0: $program is not built; run: cmake --preset windows -DSIXTEEN_BENCHMARKS=ON &&" \
      "cmake --build --preset windows --target sixteen sixteen_win32_floor" >&2
    exit 1
  }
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
# Wine's server directory goes in TMPDIR, removed with the rest.
export TMPDIR=$scratch
cleanup() {
  wineserver -k 2>/dev/null || true
  kill "$server" 2>/dev/null || true
  rm -rf "$scratch"
}
trap cleanup EXIT

now_ms() { echo $(($(date +%s%N) / 1000000)); }
viewable() { xwininfo -name "$1" 2>/dev/null | grep -q IsViewable; }

# Milliseconds from the start of the command to a mapped window with the title.
time_to_window() {
  local name=$1 start end pid
  shift
  start=$(now_ms)
  "$@" >/dev/null 2>&1 &
  pid=$!
  until viewable "$name"; do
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
  while viewable "$name"; do sleep 0.01; done
  echo $((end - start))
}

median() { tr ' ' '\n' | grep . | sort -n | awk '{ v[NR] = $1 } END { print v[int((NR + 1) / 2)] }'; }
ratio() { awk -v a="$1" -v b="$2" 'BEGIN { printf "%.2f", a / b }'; }

size_kib() { echo $(($(stat -c %s "$1") / 1024)); }
stripped_kib() {
  "$1" -o "$scratch/stripped" "$2"
  size_kib "$scratch/stripped"
}

echo "executable sizes (KiB, as built / stripped):"
echo "  linux          $(size_kib "$linux") / $(stripped_kib strip "$linux")  (+ Qt 6 shared libraries)"
ours=$(stripped_kib x86_64-w64-mingw32-strip "$windows")
plain=$(stripped_kib x86_64-w64-mingw32-strip "$floor")
echo "  windows        $(size_kib "$windows") / $ours  (static; imports only Windows' own DLLs)"
echo "  plain window   $(size_kib "$floor") / $plain  (16 buttons, same flags)"
echo "  ratio windows / plain window (stripped): $(ratio "$ours" "$plain")"

wineboot --init >/dev/null 2>&1
wineserver -w
echo "time from start to mapped window (ms):"
cold=$(time_to_window "$title" wine "$windows")
echo "  wine, cold server: ours $cold"
# Warm: a wineserver and Wine's desktop process already running, as after a first program.
wineserver -w
wineserver -p
time_to_window "$title" wine "$windows" >/dev/null
time_to_window "$notepad_title" wine notepad >/dev/null
time_to_window "$title" wine "$floor" >/dev/null
ours_ms=()
notepad_ms=()
plain_ms=()
linux_ms=()
for _ in $(seq "$runs"); do
  ours_ms+=("$(time_to_window "$title" wine "$windows")")
  notepad_ms+=("$(time_to_window "$notepad_title" wine notepad)")
  plain_ms+=("$(time_to_window "$title" wine "$floor")")
  linux_ms+=("$(time_to_window "$title" "$linux")")
done
ours_median=$(echo "${ours_ms[*]}" | median)
notepad_median=$(echo "${notepad_ms[*]}" | median)
plain_median=$(echo "${plain_ms[*]}" | median)
echo "  wine, warm server, median of $runs alternating rounds:"
echo "    ours $ours_median (${ours_ms[*]})"
echo "    wine notepad $notepad_median (${notepad_ms[*]}); ratio $(ratio "$ours_median" "$notepad_median")"
echo "    plain window $plain_median (${plain_ms[*]}); ratio $(ratio "$ours_median" "$plain_median")"
echo "  linux, same rounds: $(echo "${linux_ms[*]}" | median) (${linux_ms[*]})"
