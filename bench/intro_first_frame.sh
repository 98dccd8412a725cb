#!/usr/bin/env bash
# Time from starting the player to the intro's first presented frame, on the
# demo content in a 1280x720 window under a virtual X server, over several
# runs. The peer, measured in the same runs, is the time to the window's first
# (black) frame, which the engine presents as soon as the window exists; in
# between come the fonts, the saved selection and the intro's own loading
# (strings, logos, sound), then its first frame.
# Usage: intro_first_frame.sh BUILD_DIR [RUNS]
#   BUILD_DIR holds glimmerstray and bench/libgs_first_frame_probe.so (-DGS_BENCH=ON).
#   GS_RENDER_DRIVER=software (for instance) picks SDL's renderer, to compare.
set -euo pipefail
build="$(cd "${1:?usage: intro_first_frame.sh BUILD_DIR [RUNS]}" && pwd)"
runs="${2:-10}"
root="$(cd "$(dirname "$0")/.." && pwd)"

if [ -z "${DISPLAY:-}" ]; then
  exec xvfb-run -a -s "-screen 0 1280x800x24" "$0" "$build" "$runs"
fi

work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
"$root/tools/make-demo.sh" "$work/demo" >/dev/null
cd "$work/demo"

printf '%-4s %10s %15s %15s %8s\n' run window_ms intro_loaded_ms intro_frame_ms ratio
results=()
ratios=()
for run in $(seq "$runs"); do
  rm -f probe.txt
  start="${EPOCHREALTIME/./}"
  env GS_PROBE_OUT="$work/demo/probe.txt" LD_PRELOAD="$build/bench/libgs_first_frame_probe.so" \
    SDL_VIDEODRIVER=x11 SDL_AUDIODRIVER=dummy ${GS_RENDER_DRIVER:+SDL_RENDER_DRIVER=$GS_RENDER_DRIVER} \
    timeout 30 "$build/glimmerstray" >/dev/null 2>&1 || true
  [ -s probe.txt ] || { echo "run $run: no intro frame was presented"; exit 1; }
  read -r window loaded frame < probe.txt
  frame_us=$(( frame - start ))
  results+=("$frame_us")
  ratio="$(awk -v a="$frame_us" -v b="$(( window - start ))" 'BEGIN { printf "%.2f", a / b }')"
  ratios+=("$ratio")
  printf '%-4s %10d %15d %15d %8s\n' "$run" $(( (window - start) / 1000 )) $(( (loaded - start) / 1000 )) \
    $(( frame_us / 1000 )) "$ratio"
done
sorted="$(printf '%s\n' "${results[@]}" | sort -n)"
min=$(( $(head -n 1 <<<"$sorted") / 1000 ))
max=$(( $(tail -n 1 <<<"$sorted") / 1000 ))
median=$(( $(sed -n "$(( (runs + 1) / 2 ))p" <<<"$sorted") / 1000 ))
median_ratio="$(printf '%s\n' "${ratios[@]}" | sort -n | sed -n "$(( (runs + 1) / 2 ))p")"
echo "intro's first frame: min $min ms, median $median ms, max $max ms"
echo "median ratio to the window's first frame: $median_ratio (target: at most 1.20)"
