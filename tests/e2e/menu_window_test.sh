#!/usr/bin/env bash
# The menu in a real window under an X server, on small generated content: a
# held Return skips the intro and, held on, opens nothing in the menu; then
# xdotool opens and closes the help and information windows and the credits
# (also with Return held into them), moves to the second verse and quits; a
# second run ends with F10. Both runs end with status 0 and rewrite "states/verse.json".
# Checks read pixels of window screenshots. Sound goes to SDL's dummy driver.
# Usage: menu_window_test.sh PATH/TO/glimmerstray FIXTURE_DIR
#   FIXTURE_DIR: the output of tools/make-verse-fixture.sh
set -euo pipefail
player="$1"
fixture="$2"
# The player ends early as skipped when the intro is not part of this build.
e2e_ended_early() {
  wait "$e2e_app" || true
  e2e_app=""
  if [ "$(cat out.txt)" = "Error: Cannot play: Unknown play: 'INTRO'" ]; then
    echo "skipped: the intro is not built"
    exit 77
  fi
  e2e_fail "the player ended early:"
}
source "$(dirname "$0")/lib.sh"
e2e_begin
cd "$e2e_work"

# The player's content (see player_content.sh) and a second verse "beta" that
# sorts after "alpha".
source "$(dirname "$0")/player_content.sh"
lay_out_player_content "$fixture" "menu window test"
mkdir verses/beta
cp verses/alpha/picture.png verses/beta/
printf '{"Title":{"eng":"Beta"}}' > verses/beta/verse.json

# Waits up to 10 s (stretched) until pixel ($1, $2) is, or with "not" is not, colour $3.
wait_pixel() {
  local x=$1 y=$2 negate="" colour limit end
  limit="$(e2e_limit 10)"
  end=$((SECONDS + limit))
  if [ "$3" = not ]; then negate=1; shift; fi
  while [ "$SECONDS" -lt "$end" ]; do
    colour="$(e2e_pixel "$x" "$y")"
    if { [ -z "$negate" ] && [ "$colour" = "$3" ]; } || { [ -n "$negate" ] && [ "$colour" != "$3" ]; }; then
      return 0
    fi
    sleep 0.1
  done
  echo "pixel ($x, $y) is $colour after $limit s, wanted ${negate:+not }$3"
  return 1
}
# Fails unless pixel ($1, $2) stays, or with "not" stays other than, colour $3
# for MS milliseconds ($4) of wall time, however slowly screenshots come; a
# screenshot that could not be read tells nothing.
stays_pixel() {
  local x=$1 y=$2 negate="" colour end
  if [ "$3" = not ]; then negate=1; shift; fi
  end=$(( ${EPOCHREALTIME/./} / 1000 + $4 ))
  while :; do
    colour="$(e2e_pixel "$x" "$y")"
    if [ -n "$colour" ] && { { [ -z "$negate" ] && [ "$colour" != "$3" ]; } ||
      { [ -n "$negate" ] && [ "$colour" = "$3" ]; }; }; then
      echo "pixel ($x, $y) became $colour, wanted it to stay ${negate:+other than }$3"
      exit 1
    fi
    [ $(( ${EPOCHREALTIME/./} / 1000 )) -lt "$end" ] || return 0
    sleep 0.1
  done
}
title='#CB2121'    # the title picture (#cc2222 blended at alpha 255), at the top centre
picture='#336698'  # the verse picture (#336699) over the grey clip, in the middle

# Starts the player and holds Return until the menu shows, then on for a
# second, past the keyboard's repeat delay, as people do: a key held during the
# intro skips it, and its repeats in the menu open nothing.
start() {
  e2e_start "$player" "menu window test"
  xdotool keydown Return
  local limit end
  limit="$(e2e_limit 20)"
  end=$((SECONDS + limit))
  while [ "$(e2e_pixel 320 2)" != "$title" ]; do
    e2e_running || e2e_ended_early
    [ "$SECONDS" -lt "$end" ] || { echo "no menu after $limit s"; exit 1; }
    sleep 0.1
  done
  sleep 1
  xdotool keyup Return
  stays_pixel 320 2 "$title" 1000
}
# Waits for the player to end and checks its status, output and saved selection.
finish() {
  e2e_wait_end
  if [ "$e2e_status" -ne 0 ] || [ -s out.txt ]; then e2e_fail "unexpected end (status $e2e_status):"; fi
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
# Return held half a second, as people do, into the credits: they stay, also
# after its release, until another key is held.
xdotool key c
xdotool keydown Return
sleep 0.5
xdotool keyup Return
wait_pixel 320 2 not "$title"
stays_pixel 320 2 not "$title" 1500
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
