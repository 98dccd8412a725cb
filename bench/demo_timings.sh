#!/usr/bin/env bash
# Figures of the real player on the full demo, in a 1280x720 window under a
# virtual X server, driven with xdotool and timed from a trace of the frames it
# presents and the presses it takes in (libgs_frame_trace_probe.so):
#   menu to verse    from the pass that takes Return on "play" to the first
#                    frame of the verse (the opening transit's loads included)
#   portal transit   from the pass that takes the click on an opened portal to
#                    the first frame presented after its fade began (the loads
#                    of the destination's clip, ambient and music included);
#                    "loads" is the part up to the fade's first pass
#   peak memory      VmHWM after a walk through every place of both verses,
#                    the circles map, the inventory, help and credits
# The peer, measured in every run: the ffmpeg tool decoding one place's clip
# whole into 32-bit frames, as a transit's cinema load does.
# The saved progress is seeded with every place found and every portal opened,
# so that the walk needs no dialogues. The first intro frame is timed by
# intro_first_frame.sh.
# Usage: demo_timings.sh BUILD_DIR [RUNS]
#   BUILD_DIR holds glimmerstray and bench/libgs_frame_trace_probe.so
#   (-DGS_BENCH=ON -DCMAKE_BUILD_TYPE=Release); the full demo is made with
#   tools/make-demo.sh in BUILD_DIR/bench/demo when missing.
set -euo pipefail
build="$(cd "${1:?usage: demo_timings.sh BUILD_DIR [RUNS]}" && pwd)"
runs="${2:-3}"
root="$(cd "$(dirname "$0")/.." && pwd)"

if [ -z "${DISPLAY:-}" ]; then
  exec xvfb-run -a -s "-screen 0 1280x800x24" "$0" "$build" "$runs"
fi

source "$root/bench/demo_run.sh"

# Every place found and every portal opened; each verse at its first place.
seed_states() {
  local v
  rm -rf states/lanterns states/tides
  for v in lanterns tides; do
    mkdir -p "states/$v"
    jq -j --arg v "$v" '.verses[] | select(.id == $v) | .start | tojson' layout.json >"states/$v/place.json"
    jq -j --arg v "$v" '[.verses[] | select(.id == $v) | .places[].id] | tojson' layout.json >"states/$v/places.json"
    jq -j --arg v "$v" '[.verses[] | select(.id == $v) | .places[].zones[] | select(.kind == "portal") | .id] | tojson' \
      layout.json >"states/$v/portals.json"
    printf '[]' >"states/$v/things.json"
  done
  printf '"lanterns"' >states/verse.json
}

# The last Return's verse: milliseconds to the first lit frame after the black
# frames between the plays.
verse_ms() {
  awk '$1 == "key" && $3 == 40 { k = $2; dark = 0; t = "" }
       k && $1 == "present" && t == "" { if ($3 == 0) dark = 1; else if (dark) t = $2 }
       END { if (t != "") print int((t - k) / 1000) }' "$trace"
}
# The last fade: "click-to-fade click-to-frame" in milliseconds.
transit_ms() {
  awk '$1 == "button" { b = $2 } $1 == "volume" { v = $2; vb = b; p = "" }
       v && $1 == "present" && p == "" { p = $2 }
       END { if (p != "") print int((v - vb) / 1000), int((p - vb) / 1000) }' "$trace"
}
fades() { grep -c '^volume' "$trace" || true; }

verse_samples=()
load_samples=()
transit_samples=()
peer_samples=()
hwm_samples=()

returns() { grep -c '^key [0-9]* 40$' "$trace" || true; }
enter_verse() {
  local before
  before="$(returns)"
  xdotool key --delay 0 Return
  verse_shown() { [ "$(returns)" -gt "$before" ] && [ -n "$(verse_ms)" ]; }
  e2e_wait_for "the verse's first frame" verse_shown
  verse_samples+=("$(verse_ms)")
  sleep 0.3
}
# Clicks the portal until its fade begins, then waits out the fade (2 s).
through() {
  local before try end load frame
  before="$(fades)"
  for try in 1 2 3 4; do
    e2e_click_at $(zone_at "$1" "$2" "$3")
    end=$((SECONDS + 4))
    while [ "$(fades)" -le "$before" ] && [ "$SECONDS" -lt "$end" ]; do sleep 0.1; done
    [ "$(fades)" -le "$before" ] || break
  done
  [ "$(fades)" -gt "$before" ] || e2e_fail "the portal $3 did not lead through"
  sleep 0.3
  read -r load frame < <(transit_ms)
  load_samples+=("$load")
  transit_samples+=("$frame")
  sleep 2
}
peer_decode() {
  local start end
  start="${EPOCHREALTIME/./}"
  ffmpeg -nostdin -v error -i verses/lanterns/cinemas/pond.mp4 -f rawvideo -pix_fmt bgra -y /dev/null
  end="${EPOCHREALTIME/./}"
  peer_samples+=($(((end - start) / 1000)))
}

for run in $(seq "$runs"); do
  seed_states
  peer_decode
  e2e_player_env=(LD_PRELOAD="$probe" GS_TRACE_OUT="$trace")
  start_to_menu lanterns
  enter_verse
  for _ in 1 2 3; do
    through lanterns gate gate_pond
    through lanterns pond pond_gate
  done
  through lanterns gate gate_pond
  through lanterns pond pond_greenhouse
  through lanterns greenhouse greenhouse_pavilion
  through lanterns pavilion pavilion_gate
  for key in c i; do
    xdotool key --delay 0 "$key"
    sleep 0.5
    xdotool key --delay 0 "$key"
    sleep 0.3
  done
  xdotool key --delay 0 Escape
  e2e_wait_for "the menu" shows_menu lanterns
  xdotool key --delay 0 Right
  e2e_wait_for "the second verse" shows_menu tides
  enter_verse
  through tides shore shore_dock
  through tides dock dock_lighthouse
  through tides lighthouse lighthouse_cave
  through tides cave cave_clock
  through tides clock clock_shore
  xdotool key --delay 0 Escape
  e2e_wait_for "the menu" shows_menu tides
  xdotool key --delay 0 h Return
  e2e_wait_for "the help" no_menu
  xdotool key --delay 0 space space Escape
  e2e_wait_for "the menu after the help" shows_menu tides
  xdotool key --delay 0 c Return
  e2e_wait_for "the credits" no_menu
  sleep 1
  xdotool keydown shift
  e2e_wait_for "the menu after the credits" shows_menu tides
  xdotool keyup shift
  hwm_samples+=("$(awk '/^VmHWM:/ { print int($2 / 1024) }' "/proc/$e2e_app/status")")
  xdotool key F10
  e2e_wait_end
  [ "$e2e_status" -eq 0 ] || e2e_fail "the run ended with status $e2e_status"
  echo "run $run: menu to verse ${verse_samples[*]: -2} ms; transits ${transit_samples[*]: -15} ms;" \
    "peer decode ${peer_samples[-1]} ms; VmHWM ${hwm_samples[-1]} MB"
done

# "min median max" of the numbers given.
summary() {
  printf '%s\n' "$@" | sort -n | awk '{ v[NR] = $1 } END { print v[1], v[int((NR + 1) / 2)], v[NR] }'
}
read -r vmin vmed vmax < <(summary "${verse_samples[@]}")
read -r lmin lmed lmax < <(summary "${load_samples[@]}")
read -r tmin tmed tmax < <(summary "${transit_samples[@]}")
read -r pmin pmed pmax < <(summary "${peer_samples[@]}")
read -r hmin hmed hmax < <(summary "${hwm_samples[@]}")
printf '%-34s %8s %8s %8s %8s\n' figure min median max "/peer"
ratio() { awk -v a="$1" -v b="$2" 'BEGIN { printf "%.2f", a / b }'; }
printf '%-34s %8d %8d %8d %8s\n' "menu to verse (ms)" "$vmin" "$vmed" "$vmax" "$(ratio "$vmed" "$pmed")"
printf '%-34s %8d %8d %8d %8s\n' "portal click to fade start (ms)" "$lmin" "$lmed" "$lmax" "$(ratio "$lmed" "$pmed")"
printf '%-34s %8d %8d %8d %8s\n' "portal click to faded frame (ms)" "$tmin" "$tmed" "$tmax" "$(ratio "$tmed" "$pmed")"
printf '%-34s %8d %8d %8d %8s\n' "peer: ffmpeg decode of a clip (ms)" "$pmin" "$pmed" "$pmax" 1.00
printf '%-34s %8d %8d %8d\n' "peak resident memory (MB)" "$hmin" "$hmed" "$hmax"
