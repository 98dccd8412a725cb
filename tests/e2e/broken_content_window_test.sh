#!/usr/bin/env bash
# Broken content of the plays' own files, met past the intro, in a real window
# under an X server: each case breaks one thing in a copy of small generated
# content, skips the intro with a held key and walks to where the broken file
# is read (the menu's start, its help window, the credits, or the verse entered
# with Return on the play item). A broken file that the plays need ends the run
# with status 1 and exactly one line on standard output, "Error: " and the
# cause; one they go without (a picture, a clip or a sound that fails) leaves
# the play running, and F10 then ends it with status 0 and nothing printed.
# A run that neither ends nor reaches its place in 20 s (stretched on a busy
# machine, see lib.sh) fails the case.
# Usage: broken_content_window_test.sh PATH/TO/glimmerstray FIXTURE_DIR
#   FIXTURE_DIR: the output of tools/make-verse-fixture.sh
set -euo pipefail
player="$1"
fixture="$2"
source "$(dirname "${BASH_SOURCE[0]}")/lib.sh"
source "$(dirname "${BASH_SOURCE[0]}")/player_content.sh"
top="$(mktemp -d)"
app=""
cleanup() {
  if [ -n "$app" ]; then kill -9 "$app" 2>/dev/null || true; fi
  rm -rf "$top"
}
trap cleanup EXIT

# The content every case starts from (see player_content.sh), with an intro sound.
base="$top/base"
mkdir -p "$base"
cd "$base"
lay_out_player_content "$fixture" "broken content test"
mkdir -p sounds/intro
cp sounds/meta/select.ogg sounds/intro/tovanite_devoravu.ogg
printf '"alpha"' > states/verse.json

# Helpers the cases break files with.
garbage() { for file in "$@"; do rm -rf "$file"; printf 'not what it claims to be\n' > "$file"; done; }
pipe() { rm -rf "$1"; mkfifo "$1"; }
folder() { rm -rf "$1"; mkdir -p "$1"; }

# The colour of a window pixel as #RRGGBB, read from the whole screen: reading
# the window itself can wait long when the window goes meanwhile.
pixel() {
  { timeout "$(e2e_limit 2)" import -window root -crop "1x1+$((X + $1))+$((Y + $2))" -depth 8 txt:- 2>/dev/null || true; } |
    tail -n 1 | { grep -o '#[0-9A-F]\{6\}' || true; }
}
title='#CB2121'  # the menu's title picture, at the top centre
# Whether the menu shows: its title, or with a broken title its grey clip at the left edge.
menu_shows() {
  local top_centre
  top_centre="$(pixel 320 2)"
  [ "$top_centre" = "$title" ] && return 0
  [ "$1" = cinema ] && [ -n "$top_centre" ] && [ "$(pixel 2 240)" != '#000000' ] && [ -n "$(pixel 2 240)" ]
}
running() { kill -0 "$app" 2>/dev/null; }
# Waits for the player to end, up to 20 s (stretched); sets `status` (124 when it had to be killed).
wait_end() {
  local end=$((SECONDS + $(e2e_limit 20)))
  while running && [ "$SECONDS" -lt "$end" ]; do sleep 0.1; done
  if running; then kill -9 "$app" 2>/dev/null || true; fi
  status=0
  wait "$app" || status=$?
  if [ "$SECONDS" -ge "$end" ]; then status=124; fi
  app=""
}

failures=0
failed() {
  echo "FAILED: $name: $1"
  sed 's/^/  out: /' out.txt
  tail -n 5 err.txt | sed 's/^/  err: /'
  failures=$((failures + 1))
}

# run_case NAME PLACE MENU EXPECTED BREAK
#   PLACE: menu | help | credits | verse, where the broken file is read
#   MENU: title | cinema, how to see that the menu shows (cinema: its title is broken)
#   EXPECTED: the start of the one output line, or "runs" for content the plays go without
#   BREAK: shell commands run in the case's folder
run_case() {
  name="$1"
  local place="$2" menu="$3" expected="$4" break_it="$5"
  rm -rf "$top/case"
  cp -r "$base" "$top/case"
  cd "$top/case"
  eval "$break_it"

  SDL_VIDEODRIVER=x11 SDL_AUDIODRIVER=dummy "$player" >out.txt 2>err.txt &
  app=$!
  window=""
  local end=$((SECONDS + $(e2e_limit 20))) tries=3
  while [ -z "$window" ] && [ "$SECONDS" -lt "$end" ]; do
    # A loaded virtual server may refuse a connection for a moment: start again.
    if ! running; then
      ((--tries > 0)) && grep -q 'x11 not available' out.txt || break
      wait "$app" || true
      sleep 1
      SDL_VIDEODRIVER=x11 SDL_AUDIODRIVER=dummy "$player" >out.txt 2>err.txt &
      app=$!
    fi
    window="$(xdotool search --onlyvisible --name '^broken content test$' 2>/dev/null | head -n 1 || true)"
    sleep 0.05
  done
  # A held key skips the intro; the menu then shows, or the run ends at the menu's start.
  local reached=""
  if [ -n "$window" ]; then
    timeout "$(e2e_limit 10)" xdotool windowfocus --sync "$window" 2>/dev/null || true
    xdotool keydown shift
    local geometry
    while running && [ "$SECONDS" -lt "$end" ]; do
      # Where the window is, each time: it may still move after it is first seen.
      if geometry="$(xdotool getwindowgeometry --shell "$window" 2>/dev/null)" && eval "$geometry" &&
        menu_shows "$menu"; then
        reached=1
        break
      fi
      sleep 0.1
    done
    xdotool keyup shift 2>/dev/null || true
  fi
  if [ -n "$reached" ]; then
    case "$place" in
      help) xdotool key h Return ;;
      credits) xdotool key --delay 0 c Return ;;
      verse) xdotool key Return ;;
    esac
  fi

  if [ "$expected" = runs ]; then
    [ -n "$reached" ] || { wait_end; failed "the menu never showed (status $status)"; return; }
    # The broken file is met at the start of the place; the play must still be running after it.
    sleep 1
    running || { wait_end; failed "ended (status $status) instead of running on"; return; }
    xdotool key F10
    wait_end
    if [ "$status" -ne 0 ] || [ -s out.txt ]; then failed "F10 ended it with status $status"; return; fi
    if [ "$place" = verse ] && [ ! -f states/alpha/place.json ]; then failed "the verse was not visited"; return; fi
  else
    wait_end
    if [ -z "$reached" ] && [ "$status" -eq 124 ]; then failed "the menu never showed"; return; fi
    local lines
    lines="$(wc -l < out.txt)"
    if [ "$status" -ne 1 ]; then failed "status $status, wanted 1"; return; fi
    if [ "$lines" -ne 1 ] || [ -n "$(tail -c 1 out.txt)" ]; then failed "$lines lines, wanted one"; return; fi
    case "$(cat out.txt)" in
      "$expected"*) ;;
      *) failed "wanted a line starting with: $expected"; return ;;
    esac
  fi
  echo "ok: $name"
}

meta="Error: Cannot play: Play 'META' error: "
infos="${meta}Cannot get verse infos: "
credits="Error: Cannot play: Play 'CREDITS' error: "
verse="Error: Cannot play: Play 'VERSE' error: "

# The intro goes without its sound.
run_case "corrupt intro sound" menu title runs 'garbage sounds/intro/tovanite_devoravu.ogg'

# The menu: its strings and the verses' descriptions are needed; its pictures, clip and sounds are not.
run_case "missing menu strings" menu title \
  "${meta}Cannot load locales from 'langs/eng/meta.json': Cannot read json: open 'langs/eng/meta.json': " \
  'rm langs/eng/meta.json'
run_case "malformed menu strings" menu title \
  "${meta}Cannot load locales from 'langs/eng/meta.json': Cannot unmarshal json data: " \
  'printf "{\"meta_play\":" > langs/eng/meta.json'
run_case "menu strings as a named pipe" menu title \
  "${meta}Cannot load locales from 'langs/eng/meta.json': Cannot read json: 'langs/eng/meta.json' is not a regular file" \
  'pipe langs/eng/meta.json'
run_case "no verses folder" menu title "${infos}Cannot open 'verses': " 'rm -r verses'
run_case "no verse in the verses folder" menu title "${infos}No verse dirs found in 'verses'" 'rm -r verses/alpha'
run_case "a file among the verses" menu title "${infos}'verses/stray' is not a dir" 'garbage verses/stray'
run_case "malformed verse description" menu title \
  "${infos}Cannot get verse 'alpha' info: Cannot decode 'verses/alpha/verse.json': " 'garbage verses/alpha/verse.json'
run_case "corrupt verse picture" menu title \
  "${infos}Cannot get verse 'alpha' info: Cannot load verse picture: " 'garbage verses/alpha/picture.png'
run_case "broken menu pictures and sounds" menu cinema runs \
  'rm animages/meta/title.png; garbage animages/meta/arrow_left.png sounds/musics/meta.ogg sounds/meta/select.ogg;
   pipe animages/meta/arrow_right.png'
run_case "corrupt menu clip" menu title runs 'garbage cinemas/meta.mp4'
run_case "menu clip as a named pipe" menu title runs 'pipe cinemas/meta.mp4'

# The help pages are needed when the help window opens.
run_case "missing help page" help title "${meta}open 'langs/eng/help2.txt': No such file or directory" \
  'rm langs/eng/help2.txt'
run_case "folder in the place of a help page" help title "${meta}read 'langs/eng/help1.txt': Is a directory" \
  'folder langs/eng/help1.txt'
run_case "help page as a named pipe" help title "${meta}'langs/eng/help3.txt' is not a regular file" \
  'pipe langs/eng/help3.txt'

# The credits need their lines, not their clip or music.
run_case "missing credits" credits title "${credits}open 'langs/eng/credits.txt': No such file or directory" \
  'rm langs/eng/credits.txt'
run_case "folder in the place of the credits" credits title "${credits}read 'langs/eng/credits.txt': Is a directory" \
  'folder langs/eng/credits.txt'
run_case "broken credits clip and music" credits title runs \
  'garbage cinemas/credits.mp4 sounds/musics/credits.ogg'

# The verse entered from the menu: its files, the cursors and its saved state
# are needed; its clips and looping sounds are not.
run_case "missing cursor picture" verse title "${verse}Cannot start masters: Cannot open dir 'animages/cursors/look'!" \
  'rm animages/cursors/look.png'
run_case "corrupt cursor picture" verse title "${verse}Cannot start masters: Cannot open dir 'animages/cursors/def'!" \
  'garbage animages/cursors/def.png'
run_case "corrupt zone map" verse title \
  "${verse}Cannot load verse 'alpha': Cannot load zones picture at 'verses/alpha/places/1/02_yard/': " \
  'garbage verses/alpha/places/1/02_yard/zones.png'
run_case "malformed things" verse title "${verse}Cannot load verse 'alpha': " 'garbage verses/alpha/things/things.json'
run_case "corrupt saved state of the verse" verse title \
  "${verse}Cannot load state of verse 'alpha': Cannot decode 'states/alpha/place.json': " \
  'mkdir -p states/alpha; garbage states/alpha/place.json'
run_case "broken clips and sounds of the verse" verse title runs \
  'garbage verses/alpha/cinemas/gate.mp4 verses/alpha/ambients/wind.ogg verses/alpha/musics/theme.ogg;
   pipe verses/alpha/cinemas/hall.mp4'

if [ "$failures" -ne 0 ]; then
  echo "$failures broken-content cases failed"
  exit 1
fi
echo "broken content window test passed"
