# Sourced by the window tests on the demo (after lib.sh, with `player` and
# `demo` set): runs the player on a copy of the demo in the scratch folder,
# reads the demo's layout.json, and recognises the screens of the verse
# "lanterns" by comparing screenshots with the pictures and the clips' first
# frames the demo holds.

e2e_begin
cp -r "$demo" "$e2e_work/demo"
cd "$e2e_work/demo"
refs="$e2e_work/refs"
mkdir "$refs"
shot="$e2e_work/shot.ppm"

read -r W H < <(jq -r '.window | "\(.[0]) \(.[1])"' layout.json)
cx=$((W / 2))
cy=$((H / 2))
# "X Y" of a zone of a place, relative to the screen's centre.
zone_at() { jq -r --arg v "$1" --arg p "$2" --arg z "$3" \
  '.verses[] | select(.id == $v) | .places[] | select(.id == $p) | .zones[] | select(.id == $z) | "\(.at[0]) \(.at[1])"' layout.json; }
map_at() { jq -r --arg v "$1" --arg p "$2" '.verses[] | select(.id == $v) | .map[$p] | "\(.[0]) \(.[1])"' layout.json; }

# References: each verse's menu picture, the first frame of each place's clip,
# the map icons and the key's picture.
place_dir() { ls -d verses/"$1"/places/*/[0-9][0-9]_"$2"; }
gate="$(place_dir lanterns gate)"
pond="$(place_dir lanterns pond)"
ffmpeg -nostdin -v error -i verses/lanterns/cinemas/gate.mp4 -i verses/lanterns/cinemas/pond.mp4 \
  -map 0:v -frames:v 1 -y "$refs/place-gate.ppm" -map 1:v -frames:v 1 -y "$refs/place-pond.ppm"
convert -depth 8 \
  verses/lanterns/picture.png -write "pam:$refs/picture-lanterns.pam" +delete \
  verses/tides/picture.png -write "pam:$refs/picture-tides.pam" +delete \
  "$gate/here.png" -write "pam:$refs/here-gate.pam" +delete "$gate/there.png" -write "pam:$refs/there-gate.pam" +delete \
  "$pond/here.png" -write "pam:$refs/here-pond.pam" +delete "$pond/there.png" -write "pam:$refs/there-pond.pam" +delete \
  verses/lanterns/things/key.png -write "pam:$refs/key.pam" +delete xc:none null:
# The two places must tell apart, or the checks below prove nothing.
(($(e2e_screen match "$refs/place-gate.ppm" "$refs/place-pond.ppm" 0 0 40) < 500)) ||
  e2e_fail "the gate and the pond look alike"

# --- What the window shows ---------------------------------------------------
# Matches are in per mille of a picture's pixels.
# A place: its clip fills the window (sprites, cursor and caption aside).
shows_place() {
  e2e_shot "$shot" && (($(e2e_screen match "$shot" "$refs/place-$1.ppm" 0 0 40) >= 800))
}
# The menu shows the verse's picture in the centre column above the centre;
# the information window centres it.
info_top=$((cy - $(identify -format '%h' verses/lanterns/picture.png) / 2))
picture_top() {
  local top permille
  e2e_shot "$shot" || return 1
  read -r top permille < <(e2e_screen column "$shot" "$refs/picture-$1.pam" "$cx" 6)
  ((permille >= 950)) && echo "$top"
}
shows_menu() { local top; top="$(picture_top "$1")" && ((top < info_top)); }
shows_info() { local top; top="$(picture_top "$1")" && ((top == info_top)); }
no_menu() { ! picture_top lanterns >/dev/null; }
# A map icon centred on the place's spot on the open circles map.
shows_icon() {
  local x y
  read -r x y < <(map_at lanterns "$2")
  e2e_shot "$shot" &&
    (($(e2e_screen match "$shot" "$refs/$1-$2.pam" $((x + cx - 32)) $((y + cy - 32)) 10) >= 900))
}
# The key in the inventory's first slot (28, 36 from the top-left at 1280 x 720).
shows_key_slot() { e2e_shot "$shot" && (($(e2e_screen match "$shot" "$refs/key.pam" 28 36 10) >= 900)); }
mean_above() { e2e_shot "$shot" && (($(e2e_screen mean "$shot") > $1)); }
mean_below() { e2e_shot "$shot" && (($(e2e_screen mean "$shot") < $1)); }

# Starts the player and holds a key through the intro until the menu shows.
start_to_menu() {
  e2e_start "$player" glimmerstray
  e2e_wait_for "the intro" mean_above 0
  xdotool keydown shift
  e2e_wait_for "the menu after the intro" shows_menu "$1"
  xdotool keyup shift
}
