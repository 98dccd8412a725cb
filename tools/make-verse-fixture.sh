#!/bin/sh
# Writes a small verse "alpha" under OUT/verses for tests: two circles of
# places with exact zone colours, portals, two things, portal sounds, and the
# clips, ambients, musics and speeches that playing reads.
#
#   circle 0: 01_gate  (portal gate_hall, 00ff00 -> hall)
#   circle 1: 01_hall  (portal hall_yard, ff0000 -> yard; things 0000ff key,
#                       ff0000 key (the portal wins), ffff00 ghost (no such thing))
#             02_yard  (portals yard_hall ff0000 -> hall, yard_gate 00ff00 -> gate;
#                       thing ff00ff lamp)
# Zone maps are 32 x 18 RGB pictures without alpha; the first pixel of each
# colour in row order is written beside each rectangle below.
#
# Usage: make-verse-fixture.sh OUT    (needs ImageMagick convert, sox, ffmpeg)
set -eu

out=${1:?usage: make-verse-fixture.sh OUT}
verse="$out/verses/alpha"
rm -rf "$verse"
mkdir -p "$verse"

# A still RGB picture without alpha: size, background, then drawing options.
picture() {
  file=$1; size=$2; background=$3; shift 3
  mkdir -p "$(dirname "$file")"
  convert -size "$size" "xc:$background" +antialias "$@" -strip -define png:color-type=2 "PNG24:$file"
}
tone() {
  file=$1; frequency=$2
  mkdir -p "$(dirname "$file")"
  sox -n -r 22050 -c 1 "$file" synth 0.2 sine "$frequency"
}
clip() {
  file=$1; colour=$2
  mkdir -p "$(dirname "$file")"
  ffmpeg -loglevel error -y -f lavfi -i "color=c=$colour:s=32x18:d=0.4:r=10" -c:v mpeg4 -pix_fmt yuv420p "$file"
}

cat > "$verse/verse.json" <<'JSON'
{"Title":{"eng":"Alpha","fra":"Alpha en francais"},"Descript":{"eng":"A tiny verse for tests"},
 "Version":"1.0","Date":"2026-12-14","Authors":"The tests","Languages":["eng","fra"],
 "Comments":"Generated","Format":"glimmerstray1"}
JSON
picture "$verse/picture.png" 8x6 '#336699'
picture "$verse/places/hidden.png" 4x4 '#101010'

place() {
  folder="$verse/places/$1"; json=$2
  mkdir -p "$folder"
  printf '%s\n' "$json" > "$folder/place.json"
  picture "$folder/here.png" 4x4 '#c0c0c0'
  picture "$folder/there.png" 4x4 '#808080'
}
portal() {
  mkdir -p "$verse/places/$1/portals"
  printf '%s\n' "$3" > "$verse/places/$1/portals/$2.json"
  tone "$verse/speeches/eng/portals/$2.ogg" 300
}

place 0/01_gate '{"Title":{"eng":"Gate"},"Cinema":"gate.mp4","Ambient":"wind.ogg","Music":"theme.ogg"}'
# 00ff00 first at (16, 9)
picture "$verse/places/0/01_gate/zones.png" 32x18 black -fill '#00ff00' -draw 'rectangle 16,9 18,11'
portal 0/01_gate gate_hall '{"Destination":"hall","HexColor":"00ff00","RectCenter":[16,9],"RectWidth":-1}'

place 1/01_hall '{"Title":{"eng":"Hall","fra":"Salle"},"HexColor2Thing":{"0000ff":"key","ff0000":"key","ffff00":"ghost"},"Cinema":"hall.mp4","Ambient":"wind.ogg","Music":"theme.ogg"}'
# 0000ff first at (2, 3), again at (28, 14); ff0000 first at (20, 1); ffff00 first at (10, 10)
picture "$verse/places/1/01_hall/zones.png" 32x18 black \
  -fill '#0000ff' -draw 'rectangle 2,3 5,6' -draw 'rectangle 28,14 30,16' \
  -fill '#ff0000' -draw 'rectangle 20,1 25,5' \
  -fill '#ffff00' -draw 'rectangle 10,10 12,12'
portal 1/01_hall hall_yard '{"Destination":"yard","HexColor":"ff0000","RectCenter":[22,3],"RectWidth":6}'

place 1/02_yard '{"Title":{"eng":"Yard"},"HexColor2Thing":{"ff00ff":"lamp"},"Cinema":"yard.mp4","Ambient":"wind.ogg","Music":"theme.ogg"}'
# ff0000 first at (1, 1); 00ff00 first at (8, 8); ff00ff at (30, 17)
picture "$verse/places/1/02_yard/zones.png" 32x18 black \
  -fill '#ff0000' -draw 'rectangle 1,1 3,3' \
  -fill '#00ff00' -draw 'rectangle 8,8 10,10' \
  -fill '#ff00ff' -draw 'point 30,17'
portal 1/02_yard yard_hall '{"Destination":"hall","HexColor":"ff0000","RectCenter":[2,2],"RectWidth":3,"Phrases":[{"Content":{"eng":"What opens a door?"},"Completes":[{"Thing":"key","Content":{"eng":"A key."}}]}]}'
portal 1/02_yard yard_gate '{"Destination":"gate","HexColor":"00ff00","RectCenter":[9,9],"RectWidth":3}'

mkdir -p "$verse/things/pics"
cat > "$verse/things/things.json" <<'JSON'
[{"Id":"key","Title":{"eng":"Key"},"Pic":"key.png"},{"Id":"lamp","Title":{"eng":"Lamp"},"Pic":"pics/lamp.png"}]
JSON
picture "$verse/things/key.png" 6x3 '#d4af37'
picture "$verse/things/pics/lamp.png" 3x6 '#ffd700'

tone "$verse/sounds/portals/loop/hum.ogg" 220
tone "$verse/sounds/portals/open/creak.wav" 660

for name in gate hall yard; do clip "$verse/cinemas/$name.mp4" navy; done
tone "$verse/ambients/wind.ogg" 110
tone "$verse/musics/theme.ogg" 440

# Clips the verse does not name, for tests that point a place at them: another
# colour, and a clip long enough that it is still decoding when a visit ends.
clip "$verse/cinemas/red.mp4" red
mkdir -p "$verse/cinemas"
ffmpeg -loglevel error -y -f lavfi -i "testsrc2=s=640x360:d=2:r=25" -c:v mpeg4 -q:v 8 -pix_fmt yuv420p \
  "$verse/cinemas/long.mp4"

# The player's cursor pictures (beside the verses, under OUT/animages): 5 x 5,
# a distinct colour for each kind, in the order of the cursor kinds.
i=0
for name in def look zone talk talk_shine talk_darkshine hand take take_shine use useon zoomin zoomin_shine; do
  i=$((i + 1))
  picture "$out/animages/cursors/$name.png" 5x5 "rgb($((i * 18)),$((255 - i * 18)),$((i * 7)))"
done
