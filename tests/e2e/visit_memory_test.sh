#!/usr/bin/env bash
# Repeated visits keep no memory: in one run of the real player on the demo,
# under an X server, Return enters the verse "lanterns" and Escape returns to
# the menu ten times; the resident memory (VmRSS) with the menu shown after the
# tenth return is within 20 MB of that after the first.
# Usage: visit_memory_test.sh PATH/TO/glimmerstray DEMO-FOLDER (made by
# tools/make-demo.sh; the player runs on a copy, since it writes "states").
set -euo pipefail
player="$1"
demo="$2"
source "$(dirname "$0")/lib.sh"

# Under AddressSanitizer the resident memory is the sanitizer's: freed blocks
# wait in its quarantine.
if ldd "$player" | grep -q libasan; then
  echo "skipped: resident memory is not the player's under AddressSanitizer"
  exit 77
fi

source "$(dirname "$0")/demo_screens.sh"

# The resident memory in kB, once the menu has drawn and settled.
rss_kb() {
  sleep 0.5
  awk '/^VmRSS:/ { print $2 }' "/proc/$e2e_app/status"
}

start_to_menu lanterns
rss=()
for visit in $(seq 10); do
  xdotool key --delay 0 Return
  e2e_wait_for "visit $visit" shows_place gate
  # The place shows once its opening transit has ended, when Escape is taken.
  xdotool key --delay 0 Escape
  e2e_wait_for "the menu after visit $visit" shows_menu lanterns
  rss+=("$(rss_kb)")
done
xdotool key F10
e2e_wait_end
[ "$e2e_status" -eq 0 ] && [ ! -s out.txt ] || e2e_fail "F10 did not end the run cleanly (status $e2e_status):"

echo "VmRSS after each return to the menu (kB): ${rss[*]}"
growth=$((rss[9] - rss[0]))
((growth <= 20 * 1024)) || e2e_fail "the resident memory grew by $growth kB over ten visits"
echo "visit memory test passed (growth $growth kB)"
