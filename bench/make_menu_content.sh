#!/bin/sh
# Makes the menu's content in folder $1 when it is missing: settings for a
# 1280x720 window at 60 frames per second with sound, one language, the
# fonts, four verses, the menu's pictures, a 1280x720 H.264 clip of 50 frames,
# a minute of stereo music and the five effect sounds.
set -e
dir=$1
[ -f "$dir/done" ] && exit 0
rm -rf "$dir"
mkdir -p "$dir/langs/eng" "$dir/fonts" "$dir/states" "$dir/animages/meta" "$dir/cinemas" "$dir/sounds/meta" \
  "$dir/sounds/musics"
cd "$dir"
cat > config.json <<'JSON'
{"AppWindowName":"menu bench","XRes":1280,"YRes":720,"FullScr":false,"FullScrDesk":false,"VSync":false,
 "Framerate":60,"MouseSensitivity":100,"LeftHand":false,"Mute":false,"VolSound":64,"VolMusic":64,"VolSpeech":64,
 "Lang":"eng"}
JSON
echo '{"eng":"English"}' > langs/natives.json
cat > langs/eng/meta.json <<'JSON'
{"meta_verse":"Verse","meta_info":"Information","meta_play":"Play","meta_help":"Help","meta_credits":"Credits",
 "meta_quit":"Quit","meta_hint":"Arrows choose, Return opens, F10 quits"}
JSON
cp /usr/share/fonts/truetype/dejavu/DejaVuSans.ttf /usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf fonts/
cat > fonts/fonts.json <<'JSON'
{"SystemFile":"DejaVuSans.ttf","SystemSize":14,"IntroFile":"DejaVuSans-Bold.ttf","IntroSize":40,
 "MetaFile":"DejaVuSans-Bold.ttf","MetaSize":32,"HelpFile":"DejaVuSans.ttf","HelpSize":20,
 "CreditsFile":"DejaVuSans.ttf","CreditsSize":28,"HoverFile":"DejaVuSans.ttf","HoverSize":20,
 "PhraseFile":"DejaVuSans.ttf","PhraseSize":24}
JSON
printf '""' > states/verse.json
for n in 1 2 3 4; do
  mkdir -p "verses/v$n"
  printf '{"Title":{"eng":"Verse %s"},"Languages":["eng"]}' "$n" > "verses/v$n/verse.json"
  convert -size 320x180 "plasma:fractal" -seed "$n" PNG24:"verses/v$n/picture.png"
done
convert -size 480x80 xc:'#2050a0' PNG24:animages/meta/title.png
convert -size 32x48 xc:'#e0e0e0' PNG24:animages/meta/arrow_left.png
cp animages/meta/arrow_left.png animages/meta/arrow_right.png
ffmpeg -loglevel error -y -f lavfi -i "testsrc2=size=1280x720:rate=25" -frames:v 50 \
  -c:v libx264 -preset veryfast -pix_fmt yuv420p cinemas/meta.mp4
sox -n -r 44100 -c 2 sounds/musics/meta.ogg synth 60 sine 220 sine 330
for name in choose_item choose_verse select unselect turnover; do
  sox -n -r 44100 -c 2 "sounds/meta/$name.ogg" synth 0.3 sine 880
done
touch done
