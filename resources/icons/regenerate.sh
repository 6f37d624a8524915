#!/usr/bin/env bash
# Regenerates the Sixteen application icon bitmaps from the SVG masters.
#
#   sixteen.svg        full-size artwork, used for 32, 48 and 256 px
#   sixteen-24.svg     pixel-aligned 24 px master
#   sixteen-small.svg  pixel-aligned 16 px master
#
# Outputs (next to this script):
#   sixteen-16.png sixteen-24.png sixteen-32.png sixteen-48.png sixteen-256.png
#   sixteen.ico        all five sizes, 32 bits per pixel; the 256 px image is
#                      stored PNG-compressed
#
# Requires rsvg-convert (librsvg2-bin) and icotool (icoutils).
set -euo pipefail

cd "$(dirname "${BASH_SOURCE[0]}")"

for tool in rsvg-convert icotool; do
    if ! command -v "$tool" >/dev/null 2>&1; then
        echo "regenerate.sh: '$tool' not found (install librsvg2-bin and icoutils)" >&2
        exit 1
    fi
done

render() { # render SVG SIZE
    local svg=$1 size=$2
    rsvg-convert --width="$size" --height="$size" --format=png \
        --output="sixteen-$size.png" "$svg"
}

render sixteen-small.svg 16
render sixteen-24.svg 24
render sixteen.svg 32
render sixteen.svg 48
render sixteen.svg 256

icotool --create --output=sixteen.ico \
    --bit-depth=32 sixteen-16.png sixteen-24.png sixteen-32.png sixteen-48.png \
    --raw=sixteen-256.png

icotool --list sixteen.ico
