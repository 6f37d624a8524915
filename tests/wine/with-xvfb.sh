#!/bin/sh
# Runs a command with DISPLAY set to an Xvfb of its own, and ends that server afterwards.
#   with-xvfb.sh COMMAND [ARGUMENT...]
set -eu
fifo=$(mktemp -u)
mkfifo "$fifo"
Xvfb -displayfd 3 -screen 0 2560x1600x24 -nolisten tcp 3>"$fifo" 2>/dev/null &
server=$!
trap 'kill "$server" 2>/dev/null; wait "$server" 2>/dev/null || true' EXIT
if ! read -r number <"$fifo"; then
  rm -f "$fifo"
  echo "with-xvfb.sh: Xvfb did not start" >&2
  exit 1
fi
rm -f "$fifo"
DISPLAY=":$number" "$@"
