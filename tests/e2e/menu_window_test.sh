#!/usr/bin/env bash
# The menu in a real window under an X server, on small generated content: a
# held key skips the intro, then xdotool opens and closes the help and
# information windows and the credits, moves to the second verse and quits; a
# second run ends with F10. Both runs end with status 0 and rewrite "states/verse.json".
# Checks read pixels of window screenshots. Sound goes to SDL's dummy driver.
# Usage: menu_window_test.sh PATH/TO/glimmerstray FIXTURE_DIR
#   FIXTURE_DIR: the output of tools/make-verse-fixture.sh
set -euo pipefail
player="$1"
fixture="$2"
source "$(dirname "${BASH_SOURCE[0]}")/player_content.sh"
work="$(mktemp -d)"
app=""
cleanup() {
  if [ -n "$app" ]; then kill "$app" 2>/dev/null || true; fi
  rm -rf "$work"
}
trap cleanup EXIT
cd "$work"

# The player's content (see player_content.sh) and a second verse "beta" that
# sorts after "alpha".
lay_out_player_content "$fixture" "menu window test"
mkdir verses/beta
cp verses/alpha/picture.png verses/beta/
printf '{"Title":{"eng":"Beta"}}' > verses/beta/verse.json

# The colour of a window pixel as #RRGGBB.
pixel() {
  { timeout 5 import -window "$window" -crop "1x1+$1+$2" -depth 8 txt:- 2>/dev/null || true; } | tail -n 1 |
    { grep -o '#[0-9A-F]\{6\}' || true; }
}
# Waits until pixel ($1, $2) is, or with "not" is not, colour $3.
wait_pixel() {
  local x=$1 y=$2 negate="" colour end=$((SECONDS + 10))
  if [ "$3" = not ]; then negate=1; shift; fi
  while [ "$SECONDS" -lt "$end" ]; do
    colour="$(pixel "$x" "$y")"
    if { [ -z "$negate" ] && [ "$colour" = "$3" ]; } || { [ -n "$negate" ] && [ "$colour" != "$3" ]; }; then
      return 0
    fi
    sleep 0.1
  done
  echo "pixel ($x, $y) is $colour after 10 s, wanted ${negate:+not }$3"
  return 1
}
title='#CB2121'    # the title picture (#cc2222 blended at alpha 255), at the top centre
picture='#336698'  # the verse picture (#336699) over the grey clip, in the middle

# Ends the test when the player has ended early: as skipped when the intro is
# not part of this build, else as failed.
check_running() {
  kill -0 "$app" 2>/dev/null && return 0
  wait "$app" || true
  app=""
  if [ "$(cat out.txt)" = "Error: Cannot play: Unknown play: 'INTRO'" ]; then
    echo "skipped: the intro is not built"
    exit 77
  fi
  echo "the player ended early:"; cat out.txt err.txt
  exit 1
}
# Starts the player, waits for its window and holds a key until the menu shows:
# a key held during the intro skips it.
start() {
  SDL_VIDEODRIVER=x11 SDL_AUDIODRIVER=dummy "$player" >out.txt 2>err.txt &
  app=$!
  window=""
  local end=$((SECONDS + 20))
  while [ -z "$window" ] && [ "$SECONDS" -lt "$end" ]; do
    check_running
    window="$(xdotool search --onlyvisible --name '^menu window test$' 2>/dev/null | head -n 1 || true)"
    sleep 0.1
  done
  [ -n "$window" ] || { echo "no window"; exit 1; }
  timeout 10 xdotool windowfocus --sync "$window" || check_running
  xdotool keydown shift
  end=$((SECONDS + 20))
  while [ "$(pixel 320 2)" != "$title" ]; do
    check_running
    [ "$SECONDS" -lt "$end" ] || { echo "no menu after 20 s"; exit 1; }
    sleep 0.1
  done
  xdotool keyup shift
}
# Waits for the player to end and checks its status, output and saved selection.
finish() {
  local status=0
  for _ in $(seq 100); do kill -0 "$app" 2>/dev/null || break; sleep 0.1; done
  wait "$app" || status=$?
  app=""
  if [ "$status" -ne 0 ] || [ -s out.txt ]; then
    echo "unexpected end (status $status):"; cat out.txt err.txt
    exit 1
  fi
  [ "$(cat states/verse.json)" = "$1" ] || { echo "saved selection: $(cat states/verse.json), wanted $1"; exit 1; }
}

printf '"gone"' > states/verse.json
start
xdotool key h Return
wait_pixel 320 2 not "$title"
xdotool key Escape
wait_pixel 320 2 "$title"
xdotool key i Return
wait_pixel 320 2 not "$title"
wait_pixel 320 240 "$picture"
xdotool key Escape
wait_pixel 320 2 "$title"
# A held key ends the credits, and the menu starts again.
# Return is released at once: a key still held when the credits start ends them.
xdotool key --delay 0 c Return
wait_pixel 320 2 not "$title"
xdotool keydown shift
wait_pixel 320 2 "$title"
xdotool keyup shift
xdotool key Right q Return
finish '"beta"'

printf '"gone"' > states/verse.json
start
xdotool key F10
finish '"alpha"'
echo "menu window test passed"
