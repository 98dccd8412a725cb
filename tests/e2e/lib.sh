# Helpers shared by the window tests (sourced): a scratch folder removed at the
# end, the player started in the current folder under the X server the test
# runs in, its end awaited, pixels of its window read from screenshots, and
# its own mouse pointer moved by relative motion.
# The player's output goes to out.txt and err.txt in the current folder.

e2e_dir="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
e2e_work=""
e2e_app=""
e2e_window=""
e2e_status=0

e2e_cleanup() {
  if [ -n "$e2e_app" ]; then kill "$e2e_app" 2>/dev/null || true; fi
  [ -z "$e2e_work" ] || rm -rf "$e2e_work"
}
# Makes the scratch folder e2e_work, removed when the test ends.
e2e_begin() {
  e2e_work="$(mktemp -d)"
  trap e2e_cleanup EXIT
}

# A limit of SECONDS on a wait, stretched by the load per processor (up to four
# times) and doubled for a player built with a sanitizer: a limit only catches
# a player that never gets there, and a busy machine must not reach it.
e2e_cpus="$(nproc)"
e2e_slow=1
if [ -n "${player:-}" ] && ldd "$player" 2>/dev/null | grep -q 'lib[at]san'; then e2e_slow=2; fi
e2e_limit() {
  local load stretch
  read -r load _ </proc/loadavg
  stretch=$((1 + ${load%.*} / e2e_cpus))
  ((stretch <= 4)) || stretch=4
  echo $(($1 * stretch * e2e_slow))
}

e2e_fail() {
  echo "$*"
  cat out.txt err.txt 2>/dev/null || true
  exit 1
}

e2e_running() { [ -n "$e2e_app" ] && kill -0 "$e2e_app" 2>/dev/null; }

# Called when the player has ended while a test still waits on it; a test may
# define its own before it sources this file.
if ! declare -F e2e_ended_early >/dev/null; then
  e2e_ended_early() { e2e_fail "the player ended early:"; }
fi

# Starts PLAYER with SDL's X11 video and dummy sound, and the variables of the
# array e2e_player_env when set, waits for its visible window titled NAME and
# gives it the focus. A start that finds no X connection is tried again: a
# loaded virtual server may refuse one for a moment.
e2e_player_env=()
e2e_start() {
  local player="$1" name="$2" limit tries=3 end
  limit="$(e2e_limit 20)"
  end=$((SECONDS + limit))
  e2e_launch() {
    env ${e2e_player_env[@]+"${e2e_player_env[@]}"} SDL_VIDEODRIVER=x11 SDL_AUDIODRIVER=dummy "$player" \
      >out.txt 2>err.txt &
    e2e_app=$!
  }
  e2e_launch
  e2e_window=""
  e2e_mouse=""
  while [ -z "$e2e_window" ]; do
    if ! e2e_running && ((--tries > 0)) && grep -q 'x11 not available' out.txt; then
      wait "$e2e_app" || true
      sleep 1
      e2e_launch
    fi
    e2e_running || e2e_ended_early
    [ "$SECONDS" -lt "$end" ] || e2e_fail "no window '$name' after $limit s"
    e2e_window="$(xdotool search --onlyvisible --name "^$name\$" 2>/dev/null | head -n 1 || true)"
    [ -n "$e2e_window" ] || sleep 0.1
  done
  timeout "$(e2e_limit 10)" xdotool windowfocus --sync "$e2e_window" || e2e_running || e2e_ended_early
}

# Waits up to 15 s (stretched) for the player to end; sets e2e_status to its exit status.
e2e_wait_end() {
  local end=$((SECONDS + $(e2e_limit 15)))
  while e2e_running && [ "$SECONDS" -lt "$end" ]; do sleep 0.1; done
  e2e_status=0
  wait "$e2e_app" || e2e_status=$?
  e2e_app=""
}

# Waits up to 20 s (stretched) until the command succeeds; fails the test with
# WHAT when it does not, or when the player ends meanwhile.
e2e_wait_for() {
  local what="$1" end=$((SECONDS + $(e2e_limit 20)))
  shift
  until "$@"; do
    e2e_running || e2e_ended_early
    [ "$SECONDS" -lt "$end" ] || e2e_fail "timed out waiting for $what"
    sleep 0.1
  done
}

# Writes a screenshot of the window to FILE as a binary PPM.
e2e_shot() {
  timeout "$(e2e_limit 5)" import -window "$e2e_window" -depth 8 "ppm:$1" 2>/dev/null
}

# Prints the colour of window pixel (X, Y) as #RRGGBB (empty when unreadable).
e2e_pixel() {
  { timeout "$(e2e_limit 5)" import -window "$e2e_window" -crop "1x1+$1+$2" -depth 8 txt:- 2>/dev/null || true; } | tail -n 1 |
    { grep -o '#[0-9A-F]\{6\}' || true; }
}

# The picture comparisons of screen.py.
# Debian's own interpreter where there is one: a version manager's shim in
# PATH can take a second to start.
e2e_python="$(command -v /usr/bin/python3 || command -v python3)"
e2e_screen() { "$e2e_python" "$e2e_dir/screen.py" "$@"; }

# Moves the player's own pointer to (X, Y), relative to the screen's centre.
# It follows relative motion and is held inside the window: the first move
# after a start goes to the top-left corner first, which makes the position
# exact; later moves go from the known position, as the corner would close an
# open inventory.
e2e_mouse=""
e2e_mouse_to() {
  local WIDTH HEIGHT x y
  if [ -z "$e2e_mouse" ]; then
    eval "$(xdotool getwindowgeometry --shell "$e2e_window" | grep -E '^(WIDTH|HEIGHT)=')"
    xdotool mousemove_relative -- -20000 -20000
    sleep 0.05
    x=$((-WIDTH / 2))
    y=$((-HEIGHT / 2))
  else
    read -r x y <<<"$e2e_mouse"
  fi
  xdotool mousemove_relative -- $(($1 - x)) $(($2 - y))
  e2e_mouse="$1 $2"
  sleep 0.05
}
# A primary click at (X, Y), relative to the screen's centre.
e2e_click_at() {
  e2e_mouse_to "$1" "$2"
  xdotool click 1
}
