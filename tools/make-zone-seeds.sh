#!/usr/bin/env bash
# Writes the seeds of the zone-labels fuzz target into FOLDER: small zone maps
# painted in the colours the target's place knows, each behind the 9-byte
# header that picks the map's form, the window's size and a screen point.
# Usage: make-zone-seeds.sh FOLDER
set -euo pipefail
out="$1"
mkdir -p "$out"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT

# header FORM WIDTH HEIGHT X Y: the header bytes, numbers little-endian.
header() {
  local bytes="" value
  bytes+="\\$(printf %03o "$1")"
  shift
  for value in "$@"; do bytes+="\\$(printf %03o $((value & 255)))\\$(printf %03o $((value >> 8)))"; done
  printf "%b" "$bytes"
}

# Pictures without dates or other varying chunks, so the seeds are the same on every run.
# picture FORMAT CONVERT-ARGUMENTS...: the picture in $work/p.png.
picture() {
  local format="$1"
  shift
  convert "$@" -strip -define png:exclude-chunks=date,time,tIME "$format:$work/p.png"
}

picture PNG24 -size 16x9 xc:black -fill '#ff0000' -draw 'rectangle 2,1 5,3' -fill '#0000ff' -draw 'rectangle 9,2 12,6' \
  -fill '#ff00ff' -draw 'rectangle 0,7 3,8' -fill '#ffff00' -draw 'point 15,0' -fill '#00ff00' -draw 'point 8,8'
{ header 0 640 360 10 20; cat "$work/p.png"; } >"$out/zones-16x9.png"
picture PNG8 -size 16x9 xc:black -fill '#ff0000' -draw 'rectangle 0,0 15,4' -fill '#0000ff' -draw 'rectangle 0,5 15,8'
{ header 0 1920 1080 1919 1079; cat "$work/p.png"; } >"$out/zones-palette.png"
picture PNG32 -size 1x1 xc:'#0000ff'
{ header 0 1 1 0 0; cat "$work/p.png"; } >"$out/zones-1x1.png"
picture PNG24 -size 40x3 xc:black -fill '#ff0000' -draw 'point 39,2' -fill '#0000ff' -draw 'point 0,0'
{ header 0 7 3 6 2; cat "$work/p.png"; } >"$out/zones-wide.png"

# Raw maps: w - 1, h - 1, then palette indices (0 black, 1 to 6 the zones).
{ header 1 320 180 100 50; printf '\003\002\000\001\001\003\004\005\000\006\002\001\003\005'; } >"$out/raw-4x3"
{ header 1 3 8191 2 4000; printf '\000\000\001'; } >"$out/raw-1x1"
