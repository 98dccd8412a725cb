#!/usr/bin/env bash
# The real window on an X server: it opens at its place and size, and its
# "Save" button writes the default file. Run under xvfb-run.
# Usage: window_test.sh PATH/TO/GlimmerstrayConfig
set -euo pipefail
tool="$1"
work="$(mktemp -d)"
app=""
cleanup() {
  if [ -n "$app" ]; then kill "$app" 2>/dev/null || true; fi
  rm -rf "$work"
}
trap cleanup EXIT
cd "$work"

"$tool" >tool.log 2>&1 &
app=$!
window="$(timeout 20 xdotool search --sync --onlyvisible --name '^Glimmerstray 1\.0\.2 Config$' | head -n 1)"
geometry="$(xdotool getwindowgeometry "$window")"
echo "$geometry"
grep -q 'Position: 371,137' <<<"$geometry"
grep -q 'Geometry: 376x495' <<<"$geometry"

# "Save" sits at 240,456 in the client area, 128 x 32.
xdotool mousemove --window "$window" 304 472 click 1
for _ in $(seq 100); do
  [ -s config.json ] && break
  sleep 0.1
done
expected='{ "AppWindowName" : "Glimmerstray", "XRes" : 0, "YRes" : 0, "FullScr" : true, "FullScrDesk" : true, "VSync" : true, "Framerate" : 30, "MouseSensitivity" : 100, "LeftHand" : false, "Mute" : false, "VolSound" : 100, "VolMusic" : 100, "VolSpeech" : 100, "Lang" : "eng" }'
if [ "$(cat config.json)" != "$expected" ]; then
  echo "unexpected config.json: $(cat config.json 2>/dev/null)"
  exit 1
fi
timeout 20 xdotool search --sync --onlyvisible --name '^Info$' >/dev/null
