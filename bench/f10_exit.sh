#!/usr/bin/env bash
# Time from F10 to the end of the player while the verse's opening transit is
# still decoding a long music and a long ambient: the run must not wait for
# those decodes. On the demo in a 1280x720 window under a virtual X server,
# driven with xdotool: Return enters the verse "lanterns", and F10 follows a
# second after the opening transit's first sound decode began. In the long
# case every music and ambient of the verse is a 20-minute loop, so the
# transit still loads then (the probe's trace shows no verse frame yet).
# Timed from just before F10 is sent to the moment the shell's wait sees the
# process end. Two peers, measured in every run: the same end of a run on
# the demo as it is (its loops load at once), and sox decoding the long loop
# whole, about what an end of the run that joined a decode would wait, once
# for each decode still to come.
# Usage: f10_exit.sh BUILD_DIR [RUNS]
#   BUILD_DIR holds glimmerstray and bench/libgs_frame_trace_probe.so
#   (-DGS_BENCH=ON -DCMAKE_BUILD_TYPE=Release); the full demo is made with
#   tools/make-demo.sh in BUILD_DIR/bench/demo when missing, the long loop
#   with sox in BUILD_DIR/bench.
set -euo pipefail
build="$(cd "${1:?usage: f10_exit.sh BUILD_DIR [RUNS]}" && pwd)"
runs="${2:-5}"
root="$(cd "$(dirname "$0")/.." && pwd)"

if [ -z "${DISPLAY:-}" ]; then
  exec xvfb-run -a -s "-screen 0 1280x800x24" "$0" "$build" "$runs"
fi

source "$root/bench/demo_run.sh"
long_loop="$build/bench/long-loop.ogg"
[ -s "$long_loop" ] || sox -n -r 44100 -c 2 "$long_loop" synth 1200 sine 220 sine 330 tremolo 0.5 40
plain="$e2e_work/demo"
long="$e2e_work/demo-long"
cp -r "$plain" "$long"
for f in "$long"/verses/lanterns/musics/*.ogg "$long"/verses/lanterns/ambients/*.ogg; do cp "$long_loop" "$f"; done

# Runs the player in the current folder to the verse and ends it with F10;
# sets f10 to the milliseconds from F10 to the end of the process. With an
# argument, the loads must still be under way at F10.
f10_ms() {
  local entered start end status=0
  rm -rf states/lanterns
  e2e_player_env=(LD_PRELOAD="$probe" GS_TRACE_OUT="$trace")
  start_to_menu lanterns
  xdotool key --delay 0 Return
  e2e_wait_for "the transit's loads" grep -q '^decode ' "$trace"
  sleep 1
  # A lit frame after the dark ones between the plays: the loads had ended.
  entered="$(awk '$1 == "key" && $3 == 40 { k = 1; dark = 0 }
                  k && $1 == "present" { if ($3 == 0) dark = 1; else if (dark) { print "yes"; exit } }' "$trace")"
  [ -z "$1" ] || [ -z "$entered" ] || e2e_fail "the verse showed before F10: its loads were not long enough"
  start="${EPOCHREALTIME/./}"
  xdotool key --delay 0 F10
  wait "$e2e_app" || status=$?
  end="${EPOCHREALTIME/./}"
  e2e_app=""
  [ "$status" -eq 0 ] || e2e_fail "the run ended with status $status"
  f10=$(((end - start) / 1000))
}

samples=()
plain_samples=()
peer_samples=()
for run in $(seq "$runs"); do
  start="${EPOCHREALTIME/./}"
  sox "$long_loop" -t raw /dev/null
  end="${EPOCHREALTIME/./}"
  peer_samples+=($(((end - start) / 1000)))
  cd "$plain"
  f10_ms ""
  plain_samples+=("$f10")
  cd "$long"
  f10_ms long
  samples+=("$f10")
  echo "run $run: F10 to exit ${samples[-1]} ms; without long loops ${plain_samples[-1]} ms;" \
    "sox decode ${peer_samples[-1]} ms"
done

summary() {
  printf '%s\n' "$@" | sort -n | awk '{ v[NR] = $1 } END { print v[1], v[int((NR + 1) / 2)], v[NR] }'
}
ratio() { awk -v a="$1" -v b="$2" 'BEGIN { printf "%.2f", a / b }'; }
read -r fmin fmed fmax < <(summary "${samples[@]}")
read -r qmin qmed qmax < <(summary "${plain_samples[@]}")
read -r pmin pmed pmax < <(summary "${peer_samples[@]}")
printf '%-36s %8s %8s %8s %10s\n' figure min median max "/no long"
printf '%-36s %8d %8d %8d %10s\n' "F10 to exit, long loops (ms)" "$fmin" "$fmed" "$fmax" "$(ratio "$fmed" "$qmed")"
printf '%-36s %8d %8d %8d %10s\n' "peer: F10 to exit, demo loops (ms)" "$qmin" "$qmed" "$qmax" 1.00
printf '%-36s %8d %8d %8d %10s\n' "peer: sox decode of the loop (ms)" "$pmin" "$pmed" "$pmax" "$(ratio "$pmed" "$qmed")"
echo "target: F10 to exit well under 300 ms"
