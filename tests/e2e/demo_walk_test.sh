#!/usr/bin/env bash
# A walk through the demo in the real player under an X server, driven with
# xdotool, with every coordinate taken from the demo's layout.json.
# Run 1: the intro hands over to the menu on a held key; Right and Left choose
# the verses; Return enters "lanterns" at its gate, where the key is taken; the
# door's dialogue gets the key from the inventory, lightens, and a click after
# its speech leads through to the pond; the circles map leads back to the gate,
# the opened door again to the pond; Escape saves, and "states/lanterns" holds
# exactly that progress; Space turns the help's three pages round; the
# information and the credits open and close; the quit item ends the run with
# status 0.
# Run 2: Return enters the verse at the saved pond; F10 ends the run with
# status 0 and the progress as it was.
# Screens are recognised by comparing screenshots with the pictures and the
# clips' first frames that the demo holds. Sound goes to SDL's dummy driver.
# Usage: demo_walk_test.sh PATH/TO/glimmerstray DEMO-FOLDER (made by
# tools/make-demo.sh; the player runs on a copy, since it writes "states").
set -euo pipefail
player="$1"
demo="$2"
source "$(dirname "$0")/lib.sh"
source "$(dirname "$0")/demo_screens.sh"

# Repeats ACTION until CHECK (a command line, run with eval) holds within 3 s
# (stretched), up to four times: a press made while a fade still ends, or while
# the circles map still opens, is not taken.
retry_until() {
  local what="$1" check="$2" try end
  shift 2
  for try in 1 2 3 4; do
    "$@"
    end=$((SECONDS + $(e2e_limit 3)))
    while [ "$SECONDS" -lt "$end" ]; do
      eval "$check" && return 0
      e2e_running || e2e_ended_early
      sleep 0.1
    done
  done
  e2e_fail "timed out waiting for $what"
}

# The four files of a verse's progress, byte for byte.
expect_state() {
  local dir="states/$1" file want
  shift
  for file in place places portals things; do
    want="$1"
    shift
    [ "$(cat "$dir/$file.json")" = "$want" ] ||
      e2e_fail "$dir/$file.json holds $(cat "$dir/$file.json"), not $want"
  done
}

# --- Run 1 -----------------------------------------------------------------
start_to_menu lanterns
xdotool key --delay 0 Right
e2e_wait_for "the second verse in the menu" shows_menu tides
xdotool key --delay 0 Left
e2e_wait_for "the first verse in the menu" shows_menu lanterns
xdotool key --delay 0 Return
e2e_wait_for "the gate" shows_place gate
[ -d states/lanterns ] || e2e_fail "the first visit made no progress folder"

# Take the key (nothing shows it until the inventory opens).
e2e_click_at $(zone_at lanterns gate key)
# The closed door starts its dialogue over a darkened place.
retry_until "the door's dialogue" "mean_below 20" e2e_click_at $(zone_at lanterns gate gate_pond)
# I opens the inventory inside the dialogue; the key is in its first slot.
xdotool key --delay 0 i
e2e_wait_for "the key in the inventory" shows_key_slot
e2e_click_at $((28 + 36 - cx)) $((36 + 36 - cy))
e2e_wait_for "the dialogue again" eval '! shows_key_slot'
# The phrase's first line, 16 pixels below the top: given the key, the portal
# opens and the screen lightens.
e2e_click_at 0 $((16 + 8 - cy))
e2e_wait_for "the opening portal" mean_above 180
# Once the speech plays a click slides the phrase out and the transit follows.
for _ in $(seq 40); do
  mean_above 180 || break
  xdotool click 1
  sleep 0.2
done
e2e_wait_for "the pond through the door" shows_place pond

# The circles map: the pond ringed in its place, the gate found.
retry_until "the pond on the circles map" "shows_icon here pond" xdotool key --delay 0 c
shows_icon there gate || e2e_fail "the gate is not found on the circles map"
retry_until "the map to close" "! shows_icon here pond" e2e_click_at $(map_at lanterns gate)
e2e_wait_for "the gate through the circles map" shows_place gate
# The opened door leads through at once.
retry_until "the transit from the gate" "! shows_place gate" e2e_click_at $(zone_at lanterns gate gate_pond)
e2e_wait_for "the pond through the opened door" shows_place pond

# Escape is not taken until the fade has ended; the menu ignores it.
retry_until "the menu after the verse" "shows_menu lanterns" xdotool key --delay 0 Escape
expect_state lanterns '"pond"' '["gate","pond"]' '["gate_pond"]' '["key"]'

# Help: Space turns its three pages round, Escape goes back. A page is told by
# how much white text each of eight bands of the window's upper half holds.
text_pixels() { e2e_shot "$shot" && e2e_screen bright "$shot" 0 0 "$W" "$cy" 8; }
# Whether the two lists of counts differ by more than a glyph's edges.
pages_differ() {
  local a=($1) b=($2) i
  for i in "${!a[@]}"; do ((a[i] - b[i] > 150 || b[i] - a[i] > 150)) && return 0; done
  return 1
}
# Reads text_pixels until two readings agree (a page fully drawn) into `page`.
read_page() {
  local last="" counts
  for _ in $(seq 50); do
    counts="$(text_pixels)" || continue
    if [ -n "$last" ] && ! pages_differ "$counts" "$last"; then
      page="$counts"
      return 0
    fi
    last="$counts"
  done
  e2e_fail "the help page does not settle"
}
turned_from() { local counts; counts="$(text_pixels)" && pages_differ "$counts" "$1"; }
xdotool key --delay 0 h Return
e2e_wait_for "the help" no_menu
read_page
first_page="$page"
for turn in 1 2 3; do
  xdotool key --delay 0 space
  e2e_wait_for "help page $((turn % 3 + 1))" turned_from "$page"
  read_page
done
! pages_differ "$page" "$first_page" || e2e_fail "the fourth help page is not the first"
xdotool key --delay 0 Escape
e2e_wait_for "the menu after the help" shows_menu lanterns
xdotool key --delay 0 i Return
e2e_wait_for "the information" shows_info lanterns
xdotool key --delay 0 Escape
e2e_wait_for "the menu after the information" shows_menu lanterns
# A key still held when the credits start ends them: Return is released at once.
xdotool key --delay 0 c Return
e2e_wait_for "the credits" no_menu
xdotool keydown shift
e2e_wait_for "the menu after the credits" shows_menu lanterns
xdotool keyup shift
xdotool key --delay 0 q Return
e2e_wait_end
[ "$e2e_status" -eq 0 ] && [ ! -s out.txt ] || e2e_fail "the quit item did not end the run cleanly (status $e2e_status):"
[ "$(cat states/verse.json)" = '"lanterns"' ] || e2e_fail "the selection is $(cat states/verse.json)"

# --- Run 2 -----------------------------------------------------------------
start_to_menu lanterns
xdotool key --delay 0 Return
e2e_wait_for "the saved place" shows_place pond
xdotool key F10
e2e_wait_end
[ "$e2e_status" -eq 0 ] && [ ! -s out.txt ] || e2e_fail "F10 did not end the run cleanly (status $e2e_status):"
expect_state lanterns '"pond"' '["gate","pond"]' '["gate_pond"]' '["key"]'
echo "demo walk test passed"
