#!/usr/bin/env bash
# The player on the demo content under an X server: it opens its window with
# the X11 video driver, loads settings, languages and fonts, reads the saved
# selection, and stops at the first screen that is not built yet, leaving the
# selection as it was. Sound goes to SDL's dummy driver (no sound card here).
# Usage: player_window_test.sh PATH/TO/glimmerstray DEMO-FOLDER (made by
# tools/make-demo.sh; the player runs on a copy, since it writes "states").
set -euo pipefail
player="$1"
demo="$2"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT

cp -r "$demo" "$work/demo"
cd "$work/demo"
before="$(cat states/verse.json)"

status=0
SDL_VIDEODRIVER=x11 SDL_AUDIODRIVER=dummy "$player" >out.txt 2>err.txt || status=$?

expected="Error: Cannot play: Unknown play: 'INTRO'"
if [ "$status" -ne 1 ] || [ "$(cat out.txt)" != "$expected" ]; then
  echo "unexpected end (status $status):"; cat out.txt err.txt
  exit 1
fi
[ "$(cat states/verse.json)" = "$before" ] || { echo "the selection changed"; exit 1; }
echo "player window test passed"
