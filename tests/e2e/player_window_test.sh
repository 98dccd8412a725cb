#!/usr/bin/env bash
# The player on the demo content under an X server, driven with xdotool: it
# opens its window and shows the intro; a held key skips the intro, Return on
# the menu's play item enters the selected verse, whose first visit creates its
# saved progress, and F10 there ends the run with status 0, the selection kept;
# F10 during the intro ends the run at once, with nothing printed and the
# selection written back. Sound goes to SDL's dummy driver (no sound card here).
# Usage: player_window_test.sh PATH/TO/glimmerstray DEMO-FOLDER (made by
# tools/make-demo.sh; the player runs on a copy, since it writes "states").
set -euo pipefail
player="$1"
demo="$2"

source "$(dirname "$0")/lib.sh"

e2e_begin
cp -r "$demo" "$e2e_work/demo"
cd "$e2e_work/demo"

start_player() { e2e_start "$player" glimmerstray; }
fail() { e2e_fail "$1"; }

# Picture pixels blend over black as (colour x alpha) >> 8.
channels() { sed -E 's/^[^(]*\(([0-9]+),([0-9]+),([0-9]+)(,([0-9]+))?\).*/\1 \2 \3 \5/' <<<"$1"; }
read -r lw lh < <(identify -format '%w %h\n' animages/intro/glimmerstray.png)
logo="$(convert animages/intro/glimmerstray.png -alpha on -crop "1x1+$((lw / 2))+$((lh / 2))" -depth 8 txt:- | tail -n 1)"
read -r lr lg lb la < <(channels "$logo")
logo_shown="$(( (lr * la) >> 8 )) $(( (lg * la) >> 8 )) $(( (lb * la) >> 8 ))"
# The pixel at the window's centre, as "red green blue".
centre() {
  local WIDTH HEIGHT hex
  eval "$(xdotool getwindowgeometry --shell "$e2e_window" | grep -E '^(WIDTH|HEIGHT)=')"
  hex="$(e2e_pixel $((WIDTH / 2)) $((HEIGHT / 2)))"
  [ -n "$hex" ] || hex="#000000"
  echo "$((16#${hex:1:2})) $((16#${hex:3:2})) $((16#${hex:5:2}))"
}
# Waits up to 10 s (stretched) until the centre shows `want` (or, with "lit",
# anything but black).
wait_centre() {
  local want="$1" seen="" end=$((SECONDS + $(e2e_limit 10)))
  while [ "$SECONDS" -lt "$end" ]; do
    seen="$(centre)"
    if [ "$want" = lit ]; then [ "$seen" != "0 0 0" ] && return 0
    else [ "$seen" = "$want" ] && return 0
    fi
    sleep 0.1
  done
  fail "the window's centre shows $seen, not $want"
}

# Run 1: the intro fades the product's logo in at the window's centre, then a
# held key hands over to the menu, where play is framed; Return enters the verse.
before="$(cat states/verse.json)"
verse="$(tr -d '"' <<<"$before")"
start_player
wait_centre "$logo_shown"
xdotool keydown space
sleep 0.3
xdotool keyup space
# Presses made while the menu loads wait for its first pass.
end=$((SECONDS + $(e2e_limit 10)))
while [ "$SECONDS" -lt "$end" ]; do
  [ -d "states/$verse" ] && break
  e2e_running || break
  xdotool key Return
  sleep 0.2
done
[ -d "states/$verse" ] || fail "the verse '$verse' was not entered:"
xdotool key F10
e2e_wait_end
[ "$e2e_status" -eq 0 ] && [ ! -s out.txt ] || fail "F10 in the verse did not end the run cleanly (status $e2e_status):"
[ "$(cat states/verse.json)" = "$before" ] || fail "the selection changed: $(cat states/verse.json)"

# Run 2: F10 ends the run from the intro; the selection is written back compactly.
printf ' "demo" \n' > states/verse.json
start_player
# Once the intro runs: a press that comes while it loads is taken by its first step.
wait_centre lit
xdotool key F10
e2e_wait_end
[ "$e2e_status" -eq 0 ] || fail "F10 did not end the run with status 0 (status $e2e_status):"
[ ! -s out.txt ] || fail "F10 printed something:"
[ "$(cat states/verse.json)" = '"demo"' ] || fail "the selection was not written back: $(cat states/verse.json)"
echo "player window test passed"
