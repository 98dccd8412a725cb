#!/usr/bin/env bash
# The player on the demo content under an X server, driven with xdotool: it
# opens its window and shows the intro; a held key skips the intro, and the run
# stops at the first screen after it that is not built yet, leaving the
# selection as it was; F10 during the intro ends the run at once, with nothing
# printed and the selection written back. Sound goes to SDL's dummy driver (no
# sound card here).
# Usage: player_window_test.sh PATH/TO/glimmerstray DEMO-FOLDER (made by
# tools/make-demo.sh; the player runs on a copy, since it writes "states").
set -euo pipefail
player="$1"
demo="$2"

# How a run ends once the intro has handed over: the menu is not built yet.
after_intro="Error: Cannot play: Unknown play: 'META'"
after_intro_status=1

work="$(mktemp -d)"
app=""
cleanup() {
  if [ -n "$app" ]; then kill "$app" 2>/dev/null || true; fi
  rm -rf "$work"
}
trap cleanup EXIT

cp -r "$demo" "$work/demo"
cd "$work/demo"

start_player() {
  SDL_VIDEODRIVER=x11 SDL_AUDIODRIVER=dummy "$player" >out.txt 2>err.txt &
  app=$!
  window="$(timeout 20 xdotool search --sync --onlyvisible --name '^glimmerstray$' | head -n 1)"
  xdotool windowfocus --sync "$window"
}
# Waits for the player to end; sets `status`.
wait_player() {
  status=0
  for _ in $(seq 150); do
    kill -0 "$app" 2>/dev/null || break
    sleep 0.1
  done
  wait "$app" || status=$?
  app=""
}
fail() {
  echo "$1"
  cat out.txt err.txt
  exit 1
}

# Picture pixels blend over black as (colour x alpha) >> 8.
channels() { sed -E 's/^[^(]*\(([0-9]+),([0-9]+),([0-9]+)(,([0-9]+))?\).*/\1 \2 \3 \5/' <<<"$1"; }
read -r lw lh < <(identify -format '%w %h\n' animages/intro/glimmerstray.png)
logo="$(convert animages/intro/glimmerstray.png -alpha on -crop "1x1+$((lw / 2))+$((lh / 2))" -depth 8 txt:- | tail -n 1)"
read -r lr lg lb la < <(channels "$logo")
logo_shown="$(( (lr * la) >> 8 )) $(( (lg * la) >> 8 )) $(( (lb * la) >> 8 ))"
# The pixel at the window's centre, as "red green blue".
centre() {
  eval "$(xdotool getwindowgeometry --shell "$window")"
  local shot
  shot="$(import -window root -crop "1x1+$((X + WIDTH / 2))+$((Y + HEIGHT / 2))" -depth 8 txt:- | tail -n 1)"
  channels "$shot" | { read -r r g b _; echo "$r $g $b"; }
}
# Waits until the centre shows `want` (or, with "lit", anything but black).
wait_centre() {
  local want="$1" seen=""
  for _ in $(seq 100); do
    seen="$(centre)"
    if [ "$want" = lit ]; then [ "$seen" != "0 0 0" ] && return 0
    else [ "$seen" = "$want" ] && return 0
    fi
    sleep 0.1
  done
  fail "the window's centre shows $seen, not $want"
}

# Run 1: the intro fades the product's logo in at the window's centre, then a
# held key hands over.
before="$(cat states/verse.json)"
start_player
wait_centre "$logo_shown"
xdotool keydown space
sleep 0.3
xdotool keyup space
wait_player
if [ "$status" -ne "$after_intro_status" ] || [ "$(cat out.txt)" != "$after_intro" ]; then
  fail "unexpected end after the intro (status $status):"
fi
[ "$(cat states/verse.json)" = "$before" ] || fail "the selection changed"

# Run 2: F10 ends the run from the intro; the selection is written back compactly.
printf ' "demo" \n' > states/verse.json
start_player
# Once the intro runs: a press that comes while it loads is taken by its first step.
wait_centre lit
xdotool key F10
wait_player
[ "$status" -eq 0 ] || fail "F10 did not end the run with status 0 (status $status):"
[ ! -s out.txt ] || fail "F10 printed something:"
[ "$(cat states/verse.json)" = '"demo"' ] || fail "the selection was not written back: $(cat states/verse.json)"
echo "player window test passed"
