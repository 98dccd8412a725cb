#!/usr/bin/env bash
# Makes the demo content folder the player runs in: settings, languages, fonts,
# the pictures, clips and sounds of the intro, menu, credits and cursors, and
# two verses to explore. Everything is drawn, synthesised and spoken here with
# Debian's tools (ImageMagick, FFmpeg, SoX, eSpeak NG, the DejaVu fonts); the
# same tools give the same bytes on every run. The verses themselves (places,
# things, portals, dialogues and their texts) are data, in demo-verses.json
# beside this script.
#
# Usage: make-demo.sh [--quick] FOLDER
#   --quick  clips of one second at four frames a second (for tests); the rest
#            is the same.
#
# The content is rebuilt only when it is missing or was made by another version
# of this script, its data or mode (".make-demo.stamp" holds their hash).
# "config.json" and "states/verse.json" belong to the user and are written only
# when missing. A rebuild forgets the saved progress of the demo verses, which
# may name places the new content no longer has.
#
# "layout.json" beside the content says where every portal and thing lies on
# the screen of a 1280 x 720 window, which things answer each dialogue, and
# where each place sits on the circles map, for scripts that drive the player.
set -euo pipefail

quick=0
if [ "${1:-}" = "--quick" ]; then
  quick=1
  shift
fi
out="${1:?usage: make-demo.sh [--quick] FOLDER}"
script="$(readlink -f "${BASH_SOURCE[0]}")"
verses_json="$(dirname "$script")/demo-verses.json"
stamp="$(cat "$script" "$verses_json" | sha256sum | cut -d' ' -f1) quick=$quick"
content=(langs fonts animages cinemas sounds verses layout.json)

up_to_date() {
  [ "$(cat "$out/.make-demo.stamp" 2>/dev/null)" = "$stamp" ] || return 1
  local entry
  for entry in "${content[@]}" config.json states/verse.json; do
    [ -e "$out/$entry" ] || return 1
  done
}
if up_to_date; then
  touch "$out/.make-demo.stamp"  # for build tools that compare times
  exit 0
fi

mkdir -p "$out"
out="$(cd "$out" && pwd)"
stage="$out/.make-demo.staging"  # the new content, moved into place at the end
work="$stage/.work"              # intermediate files
rm -rf "$stage"
mkdir -p "$work"
cleanup() {
  local pids
  pids="$(jobs -p)"
  if [ -n "$pids" ]; then
    kill $pids 2>/dev/null || true
    wait 2>/dev/null || true
  fi
  rm -rf "$stage"
}
trap cleanup EXIT

# Clips: 1280 x 720; a loop of 4 s at 12 frames a second holds 48 frames, 177 MB
# once decoded, so a transit's two cinemas stay under 400 MB. The player blends
# each frame into the next, so the slow motions here stay smooth.
W=1280
H=720
if ((quick)); then fps=4 seconds=1; else fps=12 seconds=4; fi
frames=$((fps * seconds))

dejavu=/usr/share/fonts/truetype/dejavu
sans="$dejavu/DejaVuSans.ttf"
sans_bold="$dejavu/DejaVuSans-Bold.ttf"
serif_bold="$dejavu/DejaVuSerif-Bold.ttf"

# --- Background jobs -------------------------------------------------------
# Independent steps run in parallel, one per processor, each tool on one thread;
# a failing step leaves a mark, and join ends the script when one failed.
export MAGICK_THREAD_LIMIT=1
max_jobs="$(nproc)"
failed="$work/failed"
spawn() {
  local what="$*"
  local running
  while :; do
    jobs -rp >"$work/running"
    mapfile -t running <"$work/running"
    ((${#running[@]} >= max_jobs)) || break
    wait -n || true
  done
  (
    trap 'status=$?; [ "$status" -eq 0 ] || { echo "make-demo.sh: failed ($status): $what" >&2; : >"$failed"; }' EXIT
    "$@"
  ) &
}
join() {
  wait
  [ ! -e "$failed" ] || exit 1
}

# --- Small helpers ----------------------------------------------------------
# Pictures without time stamps, so that a rerun writes the same bytes. The last
# argument is the output file.
png() {
  local file="${!#}"
  mkdir -p "$(dirname "$file")"
  convert "${@:1:$#-1}" -strip -define png:exclude-chunks=date,time "PNG32:$file"
}
png_rgb() {
  local file="${!#}"
  mkdir -p "$(dirname "$file")"
  convert "${@:1:$#-1}" -strip -define png:exclude-chunks=date,time "PNG24:$file"
}

# Many small pictures in one ImageMagick run: batch_add FILE DRAWING..., then
# batch_write. Each picture starts from a clean set of settings.
batch=()
batch_add() {
  local file="$1"
  shift
  mkdir -p "$(dirname "$file")"
  batch+=(\( "$@" -strip -define png:exclude-chunks=date,time -write "PNG32:$file" +delete \))
}
batch_write() {
  convert -respect-parentheses "${batch[@]}" -size 1x1 xc:none null:
  batch=()
}

# A fixed pseudo-random sequence (Park-Miller), the same on every machine.
seed=1
rand() {
  seed=$((seed * 16807 % 2147483647))
  rnd=$((seed % $1))
}
# Draw primitives for COUNT points in a box: "circle x,y x+r,y" each.
scatter() {
  local count=$1 x0=$2 y0=$3 x1=$4 y1=$5 rmax=$6 i x y r
  seed=$7
  dots=""
  for ((i = 0; i < count; i++)); do
    rand $((x1 - x0)); x=$((x0 + rnd))
    rand $((y1 - y0)); y=$((y0 + rnd))
    rand "$rmax"; r=$((rnd + 1))
    dots+="circle $x,$y $((x + r)),$y "
  done
}

# --- Sounds -------------------------------------------------------------------
# Sounds are Ogg Vorbis, 44.1 kHz stereo unless said; SoX's repeatable mode
# fixes the stream serial and dither, so the bytes do not change between runs.
sx() { sox -V1 -R "$@"; }
ogg() {
  local in="$1" file="$2"
  shift 2
  mkdir -p "$(dirname "$file")"
  sx "$in" -r 44100 -c 2 "$file" "$@"
}
synth() {
  local file="$1"
  shift
  mkdir -p "$(dirname "$file")"
  sx -r 44100 -c 2 -n "$file" "$@"
}
# Plucked notes one after the other, in mono: DURATION NOTE... ("-" rests).
melody() {
  local file="$1" length="$2" args=() note
  shift 2
  for note in "$@"; do
    [ ${#args[@]} -eq 0 ] || args+=(:)
    if [ "$note" = "-" ]; then
      args+=(synth "$length" sine 0 gain -100)
    else
      args+=(synth "$length" pluck "$note" fade 0 "$length" "$length")
    fi
  done
  sx -r 44100 -c 1 -n "$file" "${args[@]}"
}
# A looping tune: pads of chords under an arpeggio, CHORD_SECONDS per chord.
# Each chord is "n1 n2 n3/a1 a2 a3 a4": pad notes, then arpeggio notes; all
# chords of a tune have as many pad notes and as many arpeggio notes.
tune() {
  local file="$1" length="$2" chord note pads=() arps=() step_ms step
  shift 2
  local tmp="$work/tune-$BASHPID" notes=(${1%%/*}) steps=(${1#*/})
  step_ms=$((length * 1000 / ${#steps[@]}))
  for chord in "$@"; do
    [ ${#pads[@]} -eq 0 ] || pads+=(:)
    pads+=(synth "$length")
    for note in ${chord%%/*}; do pads+=(sine "$note"); done
    pads+=(remix - fade q 0.25 "$length" 0.35 gain -6)
    arps+=(${chord#*/})
  done
  sx -r 44100 -c ${#notes[@]} -n "$tmp-pads.wav" "${pads[@]}"
  printf -v step '%d.%03d' $((step_ms / 1000)) $((step_ms % 1000))
  melody "$tmp-arps.wav" "$step" "${arps[@]}"
  mkdir -p "$(dirname "$file")"
  sx -m -v 0.7 "$tmp-pads.wav" -v 0.45 "$tmp-arps.wav" -r 44100 -c 2 "$file" reverb 45 gain -n -4
}

# Spoken text: language (eng or fre), text, output. Speech keeps eSpeak NG's own
# rate, mono at 22.05 kHz; the player converts every sound as it loads it.
speak() {
  local voice tmp="$work/speech-$BASHPID.wav"
  case "$1" in
    eng) voice=en-gb ;;
    fre) voice=fr-fr ;;
    *) echo "make-demo.sh: no voice for the language '$1'" >&2; return 1 ;;
  esac
  espeak-ng -v "$voice" -s 140 -p 45 -w "$tmp" "$2"
  mkdir -p "$(dirname "$3")"
  sx "$tmp" "$3" reverb 20 gain -n -2
}

make_shared_sounds() {
  local s="$stage/sounds"
  # The intro's chime: a rising arpeggio that rings out.
  spawn melody_ring "$s/intro/tovanite_devoravu.ogg" 0.28 C5 E5 G5 B5 C6 E6 G6
  spawn synth "$s/meta/choose_item.ogg" synth 0.06 sine 1500 fade 0 0.06 0.05 gain -12
  spawn synth "$s/meta/choose_verse.ogg" synth 0.24 sine 420:880 fade 0.01 0.24 0.18 gain -10
  spawn jingle "$s/meta/select.ogg" 0.14 E5 B5
  spawn jingle "$s/meta/unselect.ogg" 0.14 B5 E5
  spawn synth "$s/meta/turnover.ogg" synth 0.28 pinknoise band 2600 1800 fade 0.02 0.28 0.22 gain -n -12
  spawn tune "$s/musics/meta.ogg" 2 "A2 E3 A3 C4/A4 C5 E5 C5" "F2 C3 F3 A3/F4 A4 C5 A4" \
    "C3 G3 C4 E4/G4 C5 E5 C5" "G2 D3 G3 B3/G4 B4 D5 B4"
  spawn tune "$s/musics/credits.ogg" 2 "D3 A3 D4 F4/D5 A4 F4 A4 D5 F5 A5 F5" \
    "A#2 F3 A#3 D4/D5 A#4 F4 A#4 D5 F5 A#5 F5" "F3 C4 F4 A4/C5 A4 F4 A4 C5 F5 A5 F5" \
    "C3 G3 C4 E4/C5 G4 E4 G4 C5 E5 G5 E5"
}
# A short melody for the menu's effects.
jingle() {
  local file="$1" tmp="$work/jingle-$BASHPID.wav"
  melody "$tmp" "${@:2}"
  ogg "$tmp" "$file" pad 0 0.25 gain -n -8
}
# A melody whose last note rings for two seconds.
melody_ring() {
  local file="$1" tmp="$work/ring-$BASHPID.wav"
  melody "$tmp" "${@:2}"
  ogg "$tmp" "$file" pad 0 2 reverb 60 gain -n -3
}

# --- Pictures of the intro, menu and cursors ------------------------------------
make_intro_pictures() {
  local a="$stage/animages"
  # The product's logo: a four-pointed star and the name, kept within 110 pixels
  # of height so that it stays clear of the maker's logo below it.
  png -size 660x110 xc:none \
    \( -size 110x110 radial-gradient:'rgba(150,190,255,0.55)'-'rgba(150,190,255,0)' \) -geometry +0+0 -composite \
    -fill '#eaf2ff' -stroke '#7fa6e6' -strokewidth 2 \
    -draw "polygon 55,8 63,47 102,55 63,63 55,102 47,63 8,55 47,47" \
    -stroke none -font "$serif_bold" -pointsize 58 -fill '#1d2b4f' -annotate +124+80 'Glimmerstray' \
    -fill '#eef4ff' -annotate +121+77 'Glimmerstray' \
    "$a/intro/glimmerstray.png"
  # The maker's small logo.
  png -size 230x56 xc:none -fill '#f0b44c' -stroke '#6a4510' -strokewidth 2 \
    -draw "polygon 28,6 50,48 6,48" -fill '#2b2b36' -stroke none -draw "circle 28,34 28,26" \
    -font "$sans_bold" -pointsize 30 -fill '#f4e3c0' -annotate +62+40 'tovanite' \
    "$a/intro/tovanitemin.png"
  # The menu's title, its top on the top of the screen.
  png -size 640x96 xc:none -font "$serif_bold" -pointsize 64 -gravity center \
    -fill '#20160a' -annotate +3+7 'Glimmerstray' -fill '#f3d98b' -stroke '#8a6d1f' -strokewidth 1 \
    -annotate +0+4 'Glimmerstray' "$a/meta/title.png"
  png -size 28x48 xc:none -fill '#f3d98b' -stroke '#5a4510' -strokewidth 2 \
    -draw "polygon 25,3 25,45 3,24" "$a/meta/arrow_left.png"
  png -size 28x48 xc:none -fill '#f3d98b' -stroke '#5a4510' -strokewidth 2 \
    -draw "polygon 3,3 3,45 25,24" "$a/meta/arrow_right.png"
}

# The thirteen cursors, 48 x 48, each drawn so that the point it shows lies at
# the picture's centre, where the player puts the mouse position.
cursor() { batch_add "$stage/animages/cursors/$1.png" -size 48x48 xc:none "${@:2}"; }
make_cursors() {
  local ink='#101010'
  local halo=(\( -size 48x48 radial-gradient:'rgba(255,226,110,0.85)'-'rgba(255,226,110,0)' \) -composite)
  local rays=(-stroke '#ffd23c' -strokewidth 2 -draw "line 24,0 24,5 line 24,43 24,48 line 0,24 5,24 line 43,24 48,24 line 6,6 10,10 line 42,6 38,10 line 6,42 10,38 line 42,42 38,38")
  local bubble=(-draw "polygon 15,32 11,43 24,33" -draw "roundrectangle 7,9 41,34 9,9")
  local bubble_dots=(-stroke none -draw "circle 16,21.5 16,23.8 circle 24,21.5 24,23.8 circle 32,21.5 32,23.8")
  local palm=(-draw "roundrectangle 13,10 19,29 3,3 roundrectangle 19,5 25,28 3,3 roundrectangle 25,6 31,28 3,3 roundrectangle 31,10 37,29 3,3"
    -draw "roundrectangle 13,22 37,42 7,7" -draw "path 'M 14,33 L 6,25 Q 5,21 9,21 L 16,27 Z'")
  local fist=(-draw "roundrectangle 11,20 37,42 8,8"
    -draw "circle 15.5,21 15.5,25.5 circle 21.5,19 21.5,23.5 circle 27.5,19 27.5,23.5 circle 33,21 33,25.5")
  local box=(-draw "rectangle 11,19 37,42" -draw "rectangle 9,14 39,20" -fill '#d23c3c' -draw "rectangle 22,14 26,42"
    -draw "ellipse 19,10 5,4 0,360 ellipse 29,10 5,4 0,360")
  local lens=(-fill 'rgba(205,232,255,0.9)' -draw "circle 21,21 21,8" -fill none -stroke '#1a4d8f' -strokewidth 3
    -draw "line 15,21 27,21 line 21,15 21,27" -stroke "$ink" -strokewidth 7 -draw "line 31,31 44,44")

  cursor def -fill white -stroke "$ink" -strokewidth 2 -draw "polygon 24,24 24,44 29,39 33,47 37,45 33,37 40,37"
  cursor look -fill white -stroke "$ink" -strokewidth 2 -draw "path 'M 6,24 Q 24,7 42,24 Q 24,41 6,24 Z'" \
    -stroke none -fill '#3d7edb' -draw "circle 24,24 24,31" -fill "$ink" -draw "circle 24,24 24,27.5" \
    -fill white -draw "circle 26.5,21.5 26.5,23"
  cursor zone -fill none -stroke "$ink" -strokewidth 6 -draw "circle 24,24 24,11" \
    -draw "line 24,3 24,10 line 24,38 24,45 line 3,24 10,24 line 38,24 45,24" \
    -stroke white -strokewidth 3 -draw "circle 24,24 24,11" \
    -draw "line 24,3 24,10 line 24,38 24,45 line 3,24 10,24 line 38,24 45,24" \
    -fill white -stroke "$ink" -strokewidth 1.5 -draw "circle 24,24 24,27.5"
  cursor talk -fill white -stroke "$ink" -strokewidth 2 "${bubble[@]}" -fill "$ink" "${bubble_dots[@]}"
  cursor talk_shine "${halo[@]}" "${rays[@]}" -fill '#ffe066' -stroke '#5a4300' -strokewidth 2 "${bubble[@]}" \
    -fill '#5a4300' "${bubble_dots[@]}"
  cursor talk_darkshine -fill '#55555f' -stroke "$ink" -strokewidth 2 "${bubble[@]}" -fill '#2a2a30' "${bubble_dots[@]}" \
    -fill none -stroke "$ink" -strokewidth 4 -draw "arc 32,30 42,42 180,360" -stroke '#c9a347' -strokewidth 2 \
    -draw "arc 32,30 42,42 180,360" -fill '#c9a347' -stroke "$ink" -strokewidth 1.5 -draw "rectangle 30,36 44,46"
  cursor hand -fill '#fff3e2' -stroke "$ink" -strokewidth 2 "${palm[@]}"
  cursor take -fill '#fff3e2' -stroke "$ink" -strokewidth 2 "${fist[@]}"
  cursor take_shine "${halo[@]}" "${rays[@]}" -fill '#ffe066' -stroke '#5a4300' -strokewidth 2 "${fist[@]}"
  cursor use -fill '#eef0ff' -stroke "$ink" -strokewidth 2 "${box[@]}"
  cursor useon \( -size 48x48 radial-gradient:'rgba(120,240,140,0.85)'-'rgba(120,240,140,0)' \) -composite \
    -fill '#eef0ff' -stroke "$ink" -strokewidth 2 "${box[@]}" \
    -fill '#2fa44f' -stroke "$ink" -strokewidth 1.5 -draw "circle 38,38 38,29" \
    -stroke white -strokewidth 3 -draw "line 33,38 43,38 line 38,33 38,43"
  cursor zoomin -stroke "$ink" -strokewidth 3 "${lens[@]}" -stroke '#8a5a2b' -strokewidth 3 -draw "line 32,32 43,43"
  cursor zoomin_shine "${halo[@]}" "${rays[@]}" -stroke '#c08a10' -strokewidth 4 "${lens[@]}" \
    -stroke '#ffd23c' -strokewidth 3 -draw "line 32,32 43,43"
  batch_write
}

# --- Sprites that move in the clips -------------------------------------------
sprites="$work/sprites"
make_sprites() {
  batch_add "$sprites/spark_warm.png" -size 26x26 radial-gradient:'rgba(255,244,190,1)'-'rgba(255,244,190,0)'
  batch_add "$sprites/spark_cool.png" -size 22x22 radial-gradient:'rgba(200,235,255,1)'-'rgba(200,235,255,0)'
  batch_add "$sprites/spark_green.png" -size 30x30 radial-gradient:'rgba(190,255,150,1)'-'rgba(190,255,150,0)'
  batch_add "$sprites/glow_warm.png" -size 150x150 radial-gradient:'rgba(255,190,90,0.75)'-'rgba(255,170,60,0)'
  batch_add "$sprites/glow_cyan.png" -size 130x130 radial-gradient:'rgba(110,255,240,0.7)'-'rgba(110,255,240,0)'
  # The lighthouse's two beams about the centre of a square, fading outward.
  batch_add "$sprites/beam.png" -size 900x900 radial-gradient:'rgba(255,245,200,0.5)'-'rgba(255,245,200,0)' \
    \( -size 900x900 xc:none -fill white -draw "polygon 450,450 890,390 890,510 polygon 450,450 10,390 10,510" \) \
    -compose DstIn -composite
  # Clock hands, pointing up from the centre of their square.
  batch_add "$sprites/hand_long.png" -size 360x360 xc:none -fill '#2a1c10' -stroke '#d9b45a' -strokewidth 2 \
    -draw "polygon 176,182 180,22 184,182" -draw "circle 180,180 180,170"
  batch_add "$sprites/hand_short.png" -size 360x360 xc:none -fill '#2a1c10' -stroke '#d9b45a' -strokewidth 2 \
    -draw "polygon 174,184 180,72 186,184"
  batch_add "$sprites/gull.png" -size 42x18 xc:none -fill none -stroke '#2b2b33' -strokewidth 3 \
    -draw "path 'M 2,14 Q 11,2 21,11 Q 31,2 40,14'"
  batch_add "$sprites/foam.png" -size 1500x22 xc:none -fill none -stroke 'rgba(255,255,255,0.55)' -strokewidth 3 \
    -draw "path 'M 0,11 Q 60,2 120,11 T 240,11 T 360,11 T 480,11 T 600,11 T 720,11 T 840,11 T 960,11 T 1080,11 T 1200,11 T 1320,11 T 1440,11 T 1560,11'"
  batch_write
}

# --- Clips -----------------------------------------------------------------------
# A still scene brought to life by moving sprites. Every motion is periodic over
# the clip's length, so the loop has no seam. Motions (coordinates in pixels):
#   sparks COUNT X0 Y0 X1 Y1 SPRITE  wandering points in a box, twinkling in size
#   glow X Y SPRITE                  a light whose halo flickers
#   beam X Y                         the lighthouse's turning beams
#   hands X Y                        clock hands going round
#   gulls COUNT X0 Y0 X1 Y1          birds gliding
#   foam Y                           a line of foam rolling back and forth
clip() {
  local file="$1" scene="$2" motion kind i n=1 v=0 label
  shift 2
  local period="$seconds" inputs=(-i "$scene")
  local graph="[0:v]format=yuv420p,loop=loop=$((frames - 1)):size=1,setpts=N/$fps/TB[v0]"
  local looped="loop=loop=-1:size=1,setpts=N/$fps/TB"
  for motion in "$@"; do
    read -r kind a b c d e f <<<"$motion"
    case "$kind" in
      sparks)
        inputs+=(-i "$sprites/$f.png")
        graph+=";[$n:v]format=rgba,$looped,split=$a"
        for ((i = 0; i < a; i++)); do graph+="[s${n}_$i]"; done
        seed=$((n * 7919 + a * 31 + b))
        for ((i = 0; i < a; i++)); do
          local p1 p2 p3
          rand 1000; printf -v p1 '0.%03d' "$rnd"
          rand 1000; printf -v p2 '0.%03d' "$rnd"
          rand 1000; printf -v p3 '0.%03d' "$rnd"
          rand $((d - b + 1)); local x=$((b + rnd))
          rand $((e - c + 1)); local y=$((c + rnd))
          graph+=";[s${n}_$i]scale=w='trunc(iw*(0.75+0.25*sin(2*PI*(3*t/$period+$p3))))':h=ow:eval=frame[t${n}_$i]"
          clip_overlay "t${n}_$i" "$x+40*sin(2*PI*(t/$period+$p1))" "$y+22*sin(2*PI*(2*t/$period+$p2))"
        done
        ;;
      glow)
        inputs+=(-i "$sprites/$c.png")
        label="g$n"
        graph+=";[$n:v]format=rgba,$looped,scale=w='trunc(iw*(0.9+0.06*sin(2*PI*(5*t/$period+0.$((a % 10))))+0.04*sin(2*PI*11*t/$period)))':h=ow:eval=frame[$label]"
        clip_overlay "$label" "$a" "$b"
        ;;
      beam)
        inputs+=(-i "$sprites/beam.png")
        graph+=";[$n:v]format=rgba,$looped,rotate=a='2*PI*t/$period':c=none[b$n]"
        clip_overlay "b$n" "$a" "$b"
        ;;
      hands)
        inputs+=(-i "$sprites/hand_short.png" -i "$sprites/hand_long.png")
        graph+=";[$n:v]format=rgba,$looped,rotate=a='0.5+0.3*sin(2*PI*t/$period)':c=none[h$n]"
        clip_overlay "h$n" "$a" "$b"
        n=$((n + 1))
        graph+=";[$n:v]format=rgba,$looped,rotate=a='2*PI*t/$period':c=none[h$n]"
        clip_overlay "h$n" "$a" "$b"
        ;;
      gulls)
        inputs+=(-i "$sprites/gull.png")
        graph+=";[$n:v]format=rgba,$looped,split=$a"
        for ((i = 0; i < a; i++)); do graph+="[u${n}_$i]"; done
        for ((i = 0; i < a; i++)); do
          clip_overlay "u${n}_$i" "$((b + (d - b) * i / a))+120*sin(2*PI*(t/$period+0.$((3 * i + 1))))" \
            "$((c + (e - c) * i / a))+25*sin(2*PI*(2*t/$period+0.$((2 * i + 3))))"
        done
        ;;
      foam)
        inputs+=(-i "$sprites/foam.png")
        clip_overlay "$n:v" "640+60*sin(2*PI*t/$period)" "$a+4*sin(4*PI*t/$period)"
        ;;
    esac
    n=$((n + 1))
  done
  graph+=";[v$v]eq=brightness='0.02*sin(2*PI*t/$period)':eval=frame,format=yuv420p[out]"
  mkdir -p "$(dirname "$file")"
  # One thread each: the steps already run in parallel, and a fixed count keeps
  # the encoder's output the same on every machine.
  ffmpeg -nostdin -loglevel error -y "${inputs[@]}" -filter_complex_threads 1 -filter_complex "$graph" -map '[out]' \
    -frames:v "$frames" -r "$fps" -c:v libx264 -preset ultrafast -crf 23 -threads 1 \
    -fflags +bitexact -flags:v +bitexact -map_metadata -1 "$file"
}

# Lays the sprite stream LABEL over the clip being built, centred on the
# positions X-EXPR, Y-EXPR of the time t.
clip_overlay() {
  graph+=";[v$v][$1]overlay=x='$2-w/2':y='$3-h/2':eval=frame[v$((v + 1))]"
  v=$((v + 1))
}

# --- Scenes ---------------------------------------------------------------------
# Each scene gives, in scene_args, the drawing of a backdrop of 1280 x 720 over
# black; a place's portals and things are drawn over it from the verse's own
# data, where their zones lie.
sky() {  # top-colour bottom-colour height
  printf '%s\n' \( -size "${W}x$3" "gradient:$1-$2" \) -geometry +0+0 -composite
}
band() {  # top-colour bottom-colour top height
  printf '%s\n' \( -size "${W}x$4" "gradient:$1-$2" \) -geometry "+0+$3" -composite
}
glow_at() {  # colour radius x y
  printf '%s\n' \( -size "$(($2 * 2))x$(($2 * 2))" "radial-gradient:$1-none" \) \
    -geometry "+$(($3 - $2))+$(($4 - $2))" -composite
}
lines() { mapfile -t lines_out < <("$@"); }

scene_gate() {
  local args=()
  lines sky '#070b24' '#2b3563' 480; args+=("${lines_out[@]}")
  lines glow_at 'rgba(255,250,220,0.5)' 110 1060 120; args+=("${lines_out[@]}")
  scatter 70 0 0 1280 230 2 11
  args+=(-fill '#e8ecff' -draw "$dots" -fill '#f1efd6' -draw "circle 1060,120 1060,162")
  lines band '#1a331c' '#0a160c' 540 180; args+=("${lines_out[@]}")
  # The garden wall, its bricks and coping.
  args+=(-fill '#4b4a55' -draw "rectangle 0,250 1279,545")
  local y bricks=""
  for ((y = 280; y < 545; y += 30)); do bricks+="line 0,$y 1279,$y "; done
  for ((y = 250; y < 545; y += 30)); do
    local x off=$(((y / 30) % 2 * 40))
    for ((x = off; x < 1280; x += 80)); do bricks+="line $x,$y $x,$((y + 30)) "; done
  done
  args+=(-stroke '#3a3944' -strokewidth 2 -draw "$bricks" -stroke none -fill '#66646f' -draw "rectangle 0,236 1279,254")
  args+=(-fill '#4a3f33' -draw "polygon 560,545 720,545 860,720 420,720")
  # Two lantern posts by the door.
  args+=(-fill '#22202a' -draw "rectangle 436,300 444,545 rectangle 836,300 844,545"
    -fill '#ffcf6b' -stroke '#2a2020' -strokewidth 3 -draw "roundrectangle 420,256 460,300 6,6 roundrectangle 820,256 860,300 6,6"
    -stroke none)
  scene_args=("${args[@]}")
}

scene_pond() {
  local args=()
  lines sky '#08112e' '#20305a' 400; args+=("${lines_out[@]}")
  scatter 55 0 0 1280 240 2 23
  args+=(-fill '#e8ecff' -draw "$dots")
  lines glow_at 'rgba(255,250,220,0.45)' 95 700 110; args+=("${lines_out[@]}")
  args+=(-fill '#f1efd6' -draw "circle 700,110 700,148")
  scatter 26 0 330 1280 380 60 29
  args+=(-fill '#0b1a13' -draw "$dots")
  lines band '#123020' '#081810' 380 340; args+=("${lines_out[@]}")
  args+=(-fill '#0e2b45' -stroke '#2c4a3a' -strokewidth 4 -draw "ellipse 560,560 380,110 0,360" -stroke none
    -fill 'rgba(240,238,210,0.55)' -draw "ellipse 700,560 34,9 0,360 ellipse 700,585 22,5 0,360")
  # The white wall of the moon gate, and a rock by the water.
  args+=(-fill '#b9b3a5' -draw "rectangle 930,250 1279,520" -fill '#6d3b2a' -draw "polygon 915,250 1279,250 1279,222 945,222"
    -fill '#3a3d40' -draw "ellipse 332,478 66,22 0,360")
  scene_args=("${args[@]}")
}

scene_greenhouse() {
  local args=() x y panes=""
  lines sky '#24504c' '#0e2624' 560; args+=("${lines_out[@]}")
  for ((x = 0; x < 1280; x += 128)); do panes+="line $x,0 $x,560 "; done
  for ((y = 110; y < 560; y += 150)); do panes+="line 0,$y 1279,$y "; done
  args+=(-stroke '#3f6f68' -strokewidth 6 -draw "$panes" -stroke none)
  lines band '#3a3128' '#1f1913' 560 160; args+=("${lines_out[@]}")
  args+=(-stroke '#2a231c' -strokewidth 2 -draw "line 0,600 1279,600 line 0,650 1279,650 line 0,700 1279,700" -stroke none)
  scatter 40 0 470 500 600 34 41
  args+=(-fill '#2f6b35' -draw "$dots")
  scatter 40 800 470 1280 600 34 43
  args+=(-fill '#3d8040' -draw "$dots")
  scatter 30 0 0 1280 90 18 47
  args+=(-fill '#2d5e33' -draw "$dots")
  scene_args=("${args[@]}")
}

scene_pavilion() {
  local args=() x lamps=""
  lines sky '#12081f' '#40203f' 520; args+=("${lines_out[@]}")
  scatter 80 0 0 1280 260 2 53
  args+=(-fill '#f3e6ff' -draw "$dots")
  lines band '#241722' '#120b12' 560 160; args+=("${lines_out[@]}")
  args+=(-fill '#5a3a2a' -draw "rectangle 250,520 1030,565"
    -fill '#3c2418' -draw "rectangle 300,290 326,520 rectangle 480,290 506,520 rectangle 774,290 800,520 rectangle 954,290 980,520"
    -fill '#7a2a22' -stroke '#3a120e' -strokewidth 3 -draw "polygon 200,270 640,140 1080,270 1030,296 250,296" -stroke none)
  for ((x = 360; x <= 920; x += 80)); do lamps+="line $x,296 $x,330 "; done
  args+=(-stroke '#1a1010' -strokewidth 2 -draw "$lamps" -stroke none -fill '#ff9a3c')
  lamps=""
  for ((x = 360; x <= 920; x += 80)); do lamps+="ellipse $x,345 17,20 0,360 "; done
  args+=(-draw "$lamps")
  scene_args=("${args[@]}")
}

scene_shore() {
  local args=()
  lines sky '#5aa6de' '#d6ecf8' 330; args+=("${lines_out[@]}")
  lines glow_at 'rgba(255,248,200,0.7)' 120 220 110; args+=("${lines_out[@]}")
  args+=(-fill '#fff6c8' -draw "circle 220,110 220,160"
    -fill 'rgba(255,255,255,0.85)' -draw "ellipse 640,90 90,26 0,360 ellipse 700,76 60,24 0,360 ellipse 1010,150 80,20 0,360")
  lines band '#1f6a99' '#3f9cc6' 330 150; args+=("${lines_out[@]}")
  lines band '#ecd7a3' '#cfae6e' 470 250; args+=("${lines_out[@]}")
  # A fence along the beach; its gate is the portal.
  local x posts=""
  for ((x = 740; x < 1280; x += 70)); do posts+="rectangle $x,380 $((x + 14)),540 "; done
  args+=(-fill '#7b5530' -draw "$posts" -draw "rectangle 730,410 1279,424 rectangle 730,490 1279,504")
  scene_args=("${args[@]}")
}

scene_dock() {
  local args=() planks="" y
  lines sky '#7fb9e2' '#f2d6a8' 360; args+=("${lines_out[@]}")
  lines band '#2a6f96' '#123a52' 360 360; args+=("${lines_out[@]}")
  args+=(-fill '#c9ad74' -draw "polygon 0,380 300,380 260,720 0,720")
  args+=(-fill '#7a5533' -draw "polygon 560,420 760,420 1000,720 320,720")
  for ((y = 440; y < 720; y += 26)); do planks+="line 0,$y 1279,$y "; done
  args+=(-stroke '#5a3c22' -strokewidth 2 -draw "$planks" -stroke none
    -fill '#2a6f96' -draw "polygon 300,380 560,420 320,720 260,720" -draw "polygon 760,420 1279,420 1279,720 1000,720"
    -fill '#c9ad74' -draw "polygon 0,380 300,380 260,720 0,720")
  # The boathouse, whose door is the portal.
  args+=(-fill '#8c3b2e' -draw "rectangle 960,250 1250,480" -fill '#5a2219' -draw "polygon 940,252 1105,160 1270,252"
    -fill '#3a2a22' -draw "rectangle 950,478 1260,492"
    -fill '#6b4a2c' -draw "polygon 1120,560 1240,560 1220,590 1140,590" -fill '#e9e2d0' -draw "polygon 1180,470 1180,555 1230,555")
  scene_args=("${args[@]}")
}

scene_lighthouse() {
  local args=()
  lines sky '#27204a' '#e3895a' 430; args+=("${lines_out[@]}")
  scatter 30 0 0 1280 160 2 61
  args+=(-fill '#fff0e0' -draw "$dots")
  lines band '#243556' '#111a2c' 430 290; args+=("${lines_out[@]}")
  args+=(-fill '#3a3530' -draw "polygon 420,560 500,470 780,470 880,560 1280,600 1280,720 0,720 0,600"
    -fill '#4a433c' -draw "polygon 900,720 960,520 1100,470 1280,500 1280,720")
  # The tower, white with red bands, and its lamp room.
  args+=(-fill '#f2efe6' -draw "polygon 575,565 600,150 680,150 705,565"
    -fill '#c8322c' -draw "polygon 591,300 594,250 686,250 689,300 polygon 583,430 586,380 694,380 697,430"
    -fill '#2a2a30' -draw "rectangle 588,140 692,152 rectangle 612,96 668,100"
    -fill '#ffe9a8' -draw "rectangle 604,100 676,140" -fill '#2a2a30' -draw "polygon 600,100 640,70 680,100")
  scene_args=("${args[@]}")
}

scene_cave() {
  local args=()
  lines sky '#0c1418' '#16262c' 720; args+=("${lines_out[@]}")
  args+=(-fill '#070c0e' -draw "polygon 0,0 1280,0 1280,120 1100,60 900,110 700,40 420,100 200,50 0,140"
    -draw "polygon 0,720 0,560 180,600 320,660 960,660 1100,600 1280,560 1280,720"
    -fill '#1f2a2e' -draw "polygon 1280,140 1130,200 1080,420 1160,600 1280,640")
  lines glow_at 'rgba(80,220,210,0.35)' 260 640 630; args+=("${lines_out[@]}")
  args+=(-fill '#1f8f8f' -stroke '#0d3f44' -strokewidth 3 -draw "ellipse 640,640 300,50 0,360" -stroke none
    -fill '#7ff0e6' -stroke '#2a8f8a' -strokewidth 2
    -draw "polygon 930,600 950,500 970,600 polygon 965,610 985,520 1005,610 polygon 300,620 318,540 336,620"
    -stroke none)
  scene_args=("${args[@]}")
}

scene_clock() {
  local args=() i ticks=""
  lines sky '#4a3420' '#1e140c' 720; args+=("${lines_out[@]}")
  args+=(-fill '#2a1d12' -draw "rectangle 0,600 1279,719")
  # Gears in the corners.
  args+=(-fill '#6f5526' -stroke '#2a1d0c' -strokewidth 3 -draw "circle 120,140 120,60 circle 1180,650 1180,560 circle 110,620 110,570"
    -fill '#2a1d12' -draw "circle 120,140 120,120 circle 1180,650 1180,628 circle 110,620 110,607" -stroke none)
  # The face of the tide clock; its hands turn in the clip.
  args+=(-fill '#b8892e' -stroke '#4a3410' -strokewidth 4 -draw "circle 640,330 640,92"
    -fill '#efe3c2' -draw "circle 640,330 640,110" -stroke none)
  for ((i = 0; i < 12; i++)); do
    ticks+="$(awk -v i="$i" 'BEGIN { a = i * atan2(0, -1) / 6; printf "line %d,%d %d,%d ", 640 + 190 * sin(a), 330 - 190 * cos(a), 640 + 210 * sin(a), 330 - 210 * cos(a) }')"
  done
  args+=(-stroke '#3a2a10' -strokewidth 6 -draw "$ticks" -stroke none)
  scene_args=("${args[@]}")
}

backdrop_menu() {
  local args=()
  lines sky '#050817' '#1b1f44' 720; args+=("${lines_out[@]}")
  lines glow_at 'rgba(90,110,220,0.35)' 320 300 500; args+=("${lines_out[@]}")
  lines glow_at 'rgba(170,90,200,0.25)' 280 1000 260; args+=("${lines_out[@]}")
  scatter 140 0 0 1280 720 2 71
  args+=(-fill '#dfe6ff' -draw "$dots")
  scene_args=("${args[@]}")
}
backdrop_credits() {
  local args=()
  lines sky '#0d0716' '#2a1433' 720; args+=("${lines_out[@]}")
  lines glow_at 'rgba(220,120,90,0.25)' 360 640 760; args+=("${lines_out[@]}")
  scatter 120 0 0 1280 720 2 83
  args+=(-fill '#ffe9f2' -draw "$dots")
  scene_args=("${args[@]}")
}

# --- Things -----------------------------------------------------------------------
# Each thing is a 72 x 72 picture: its inventory slot, and what the place shows.
thing_icon() {
  local file="$stage/verses/$1/things/$2.png"
  case "$2" in
    key) batch_add "$file" -size 72x72 xc:none -fill none -stroke '#6b4f12' -strokewidth 10 -draw "circle 20,36 20,24" \
      -stroke '#e0b040' -strokewidth 6 -draw "circle 20,36 20,24" -fill '#e0b040' -stroke '#6b4f12' -strokewidth 2 \
      -draw "rectangle 32,33 66,40 rectangle 52,40 57,50 rectangle 61,40 66,53" ;;
    matches) batch_add "$file" -size 72x72 xc:none -stroke '#5a3a1a' -strokewidth 4 -draw "line 26,34 32,10 line 40,34 44,12" \
      -fill '#c0302a' -stroke none -draw "circle 32,10 32,5 circle 44,12 44,7" \
      -fill '#b8322a' -stroke '#40100c' -strokewidth 2 -draw "rectangle 10,32 62,60" \
      -fill '#f0c040' -stroke none -draw "rectangle 12,40 60,50" ;;
    lantern) batch_add "$file" -size 72x72 xc:none -fill none -stroke '#2a1a10' -strokewidth 3 -draw "arc 24,0 48,22 180,360" \
      -fill '#e2683c' -stroke '#7a2a14' -strokewidth 2 -draw "ellipse 36,40 24,24 0,360" \
      -fill none -draw "ellipse 36,40 12,24 0,360 line 36,16 36,64" \
      -fill '#2a1a10' -stroke none -draw "rectangle 25,12 47,18 rectangle 25,62 47,68" ;;
    shell) batch_add "$file" -size 72x72 xc:none -fill '#f4c0a8' -stroke '#8a4a36' -strokewidth 2 \
      -draw "path 'M 36,64 L 8,30 Q 36,0 64,30 Z'" -fill none \
      -draw "line 36,64 20,20 line 36,64 30,14 line 36,64 42,14 line 36,64 52,20" \
      -fill '#f4c0a8' -draw "polygon 28,60 44,60 40,70 32,70" ;;
    rope) batch_add "$file" -size 72x72 xc:none -fill none -stroke '#5a4020' -strokewidth 8 \
      -draw "ellipse 36,42 30,20 0,360 ellipse 36,42 19,12 0,360 line 62,50 70,66" \
      -stroke '#c8a060' -strokewidth 5 -draw "ellipse 36,42 30,20 0,360 ellipse 36,42 19,12 0,360 line 62,50 70,66" ;;
    lens) batch_add "$file" -size 72x72 xc:none -fill 'rgba(170,220,255,0.75)' -stroke '#b8892e' -strokewidth 6 \
      -draw "circle 36,36 36,10" -fill none -stroke white -strokewidth 3 -draw "arc 18,18 50,50 200,260" ;;
  esac
}

# --- Verses ---------------------------------------------------------------------
# The verses are data: tools/demo-verses.json holds their places, things,
# portals, dialogues and texts (its "about" tells its form). The verses' own
# files and layout.json are written from it with jq; the pictures, clips and
# speeches are made here from what it says.

# jq definitions for reading the data: the verse $v; a place's folder below
# "places"; a portal shape's box [x, y, w, h] and a point inside it.
jq_defs='
def verse: .verses[] | select(.id == $v);
def folder: "\(.circle)/\(if .number < 10 then "0" else "" end)\(.number)_\(.id)";
def half: . / 2 | floor;
def box:
  . as [$kind, $a, $b, $c, $d]
  | if $kind == "round" then [$a - $c, $b - $c, 2 * $c + 1, 2 * $c + 1]
    elif $kind == "cave" then [$a - $c, $b - $d, 2 * $c + 1, 2 * $d + 1]
    elif $kind == "door" or $kind == "arch" or $kind == "pane" then [$a, $b, $c, $d]
    else error("no shape \(tojson)") end;
def inside:
  . as [$kind, $a, $b, $c, $d]
  | if $kind == "door" or $kind == "arch" then [$a + ($c | half), $b + ($d * 2 / 3 | floor)]
    elif $kind == "pane" then [$a + ($c | half), $b + ($d | half)]
    else [$a, $b] end;
'
# verses_values NAME FILTER [JQ-OPTION...]: each value the filter gives over the
# data (a text as it stands, anything else as JSON) into the array NAME. A
# failing filter ends the script.
verses_values() {
  local -n values_out="$1"
  local tmp="$work/values-$BASHPID"
  jq -j "${@:3}" "$jq_defs($2) | \"\(.)\u0000\"" "$verses_json" >"$tmp"
  mapfile -d '' -t values_out <"$tmp"
}

# verse.json, things.json, each place.json and each portal file.
write_verse_files() {
  local files i
  verses_values files '
    def file($path; $value): $path, ($value | tojson);
    .verses[] | "verses/\(.id)/" as $dir
    | file($dir + "verse.json"; {Title, Descript, Version, Date, Authors, Languages, Comments, Format}),
      file($dir + "things/things.json"; [.things[] | {Id, Title, Pic: "\(.Id).png"}]),
      (.places[] | "\($dir)places/\(folder)/" as $place
       | file($place + "place.json";
           {Title, HexColor2Thing: ([.lies[]? | {(.colour): .thing}] | add // {}), Cinema: "\(.id).mp4", Ambient, Music}),
         (.portals[]? | (.shape | box) as [$x, $y, $w, $h]
          | file($place + "portals/\(.id).json";
              {Destination, HexColor, RectCenter: [$x + ($w | half), $y + ($h | half)], RectWidth: $w, Phrases})))'
  for ((i = 0; i < ${#files[@]}; i += 2)); do
    mkdir -p "$stage/${files[i]%/*}"
    printf '%s' "${files[i + 1]}" >"$stage/${files[i]}"
  done
}

# A verse's pictures, clips and speeches. Its things are drawn first: each
# place is then drawn by a background job that lays them on the scene.
make_verse() {
  local v="$1" vdir="$stage/verses/$1" thing things places speeches i
  mkdir -p "$vdir/sounds/portals/loop" "$vdir/sounds/portals/open"
  # The icon of a place not yet found, drawn with the things' pictures.
  batch_add "$vdir/places/hidden.png" -size 64x64 xc:none -fill '#1b1d26' -stroke '#5a5e74' -strokewidth 2 \
    -draw "circle 32,32 32,3" -stroke none -fill '#8a8fa8' -font "$serif_bold" -pointsize 36 -gravity center \
    -annotate +0+1 '?'
  verses_values things 'verse | .things[].Id' --arg v "$v"
  for thing in "${things[@]}"; do thing_icon "$v" "$thing"; done
  batch_write
  verses_values places 'verse | .places | keys[]' --arg v "$v"
  for i in "${places[@]}"; do spawn render_place "$v" "$i"; done
  verses_values speeches 'verse | .places[].portals[]? | .id as $id | .speech | to_entries[] | .key, .value, $id' \
    --arg v "$v"
  for ((i = 0; i < ${#speeches[@]}; i += 3)); do
    spawn speak "${speeches[i]}" "${speeches[i + 1]}" "$vdir/speeches/${speeches[i]}/portals/${speeches[i + 2]}.ogg"
  done
}

# Where a shape lies: its outline and its frame as drawings.
#   door X Y W H, arch X Y W H (arched), pane X Y W H, round CX CY R, cave CX CY RX RY
shape() {
  local kind=$1 a=$2 b=$3 c=$4 d=${5:-}
  case "$kind" in
    door | arch)
      local r=$((c / 2))
      outline="path 'M $a,$((b + d)) L $a,$((b + r)) A $r,$r 0 0,1 $((a + c)),$((b + r)) L $((a + c)),$((b + d)) Z'"
      frame="path 'M $((a - 12)),$((b + d)) L $((a - 12)),$((b + r)) A $((r + 12)),$((r + 12)) 0 0,1 $((a + c + 12)),$((b + r)) L $((a + c + 12)),$((b + d)) Z'"
      ;;
    pane)
      outline="rectangle $a,$b $((a + c - 1)),$((b + d - 1))"
      frame="rectangle $((a - 10)),$((b - 10)) $((a + c + 9)),$((b + d - 1))"
      ;;
    round)
      outline="circle $a,$b $((a + c)),$b"
      frame="circle $a,$b $((a + c + 16)),$b"
      ;;
    cave)
      outline="ellipse $a,$b $c,$d 0,360"
      frame="ellipse $a,$b $((c + 14)),$((d + 14)) 0,360"
      ;;
    *)
      echo "make-demo.sh: no shape '$kind'" >&2
      return 1
      ;;
  esac
}
# A portal as its place shows it, added to art_draws: FILL SHAPE... A door is
# closed wood with planks and a knob; an arch, a round or a cave opening shows
# the inside in FILL; a pane is glass with its bars.
portal_art() {
  local fill=$1 kind=$2 a=$3 b=$4 c=$5 d=${6:-}
  shape "${@:2}"
  case "$kind" in
    door)
      local planks="" x r=$((c / 2))
      for ((x = a + 26; x < a + c - 10; x += 26)); do
        planks+="line $x,$((b + r / 2)) $x,$((b + d - 2)) "
      done
      art_draws+=(-fill '#5d5a66' -stroke '#2e2c33' -strokewidth 3 -draw "$frame" -fill "$fill" -draw "$outline"
        -stroke 'rgba(20,10,5,0.6)' -strokewidth 3 -draw "$planks" -stroke none -fill '#e0b040'
        -draw "circle $((a + c * 4 / 5)),$((b + d * 3 / 5)) $((a + c * 4 / 5 + 6)),$((b + d * 3 / 5))")
      ;;
    arch | round | cave)
      art_draws+=(-fill '#77727c' -stroke '#2e2c33' -strokewidth 3 -draw "$frame" -fill "$fill" -draw "$outline" -stroke none)
      ;;
    pane)
      art_draws+=(-fill '#203a2a' -draw "$frame" -fill "$fill" -draw "$outline" -stroke '#203a2a' -strokewidth 8
        -draw "line $((a + c / 2)),$b $((a + c / 2)),$((b + d)) line $a,$((b + d / 3)) $((a + c)),$((b + d / 3)) line $a,$((b + d * 2 / 3)) $((a + c)),$((b + d * 2 / 3))"
        -stroke none)
      ;;
  esac
}

# Place I of verse V: its scene with its portals and things, its zone map, its
# icons for the circles map and its clip; and the verse's picture when it is the
# place the verse names.
render_place() {
  local v="$1" vdir="$stage/verses/$1" which=(--arg v "$1" --argjson i "$2")
  local place motions lies portals row thing colour x y fill kind a b c d
  verses_values place 'verse | .picture as $picture | .places[$i] | folder, .id, .scene, .id == $picture' "${which[@]}"
  verses_values motions 'verse | .places[$i].motions[] | join(" ")' "${which[@]}"
  verses_values lies 'verse | .places[$i].lies[]? | [.thing, .colour, .x, .y] | join(" ")' "${which[@]}"
  verses_values portals 'verse | .places[$i].portals[]? | [.HexColor, .fill] + .shape | join(" ")' "${which[@]}"
  local pdir="$vdir/places/${place[0]}" pid="${place[1]}" scene_png="$work/scene-$v-${place[1]}.png"
  local zone_draws=() art_draws=() composite=()
  # A thing's zone reaches a little beyond its picture.
  for row in "${lies[@]}"; do
    read -r thing colour x y <<<"$row"
    zone_draws+=(-fill "#$colour" -draw "rectangle $((x - 6)),$((y - 6)) $((x + 77)),$((y + 77))")
    composite+=("$vdir/things/$thing.png" -geometry "+$x+$y" -composite)
  done
  for row in "${portals[@]}"; do
    read -r colour fill kind a b c d <<<"$row"
    shape "$kind" "$a" "$b" "$c" "$d"
    zone_draws+=(-fill "#$colour" -draw "$outline")
    portal_art "$fill" "$kind" "$a" "$b" "$c" "$d"
  done
  "scene_${place[2]}"
  # The verse's picture, shown by the menu, is one of its places, small and framed.
  local picture=()
  [ "${place[3]}" != true ] ||
    picture=(\( +clone -resize '348x194!' -bordercolor '#e8dcb0' -border 2 -write "PNG24:$vdir/picture.png" +delete \))
  # One run draws the scene, then from it the circles map's icons (a round cut,
  # brighter while the viewer is there), then the zone map.
  mkdir -p "$pdir"
  convert -respect-parentheses -size "${W}x$H" xc:black "${scene_args[@]}" "${art_draws[@]}" "${composite[@]}" \
    -strip -define png:exclude-chunks=date,time -write "PNG24:$scene_png" "${picture[@]}" \
    \( +clone -resize x64 -gravity center -extent 64x64 \
       \( -size 64x64 xc:none -fill white -draw "circle 32,32 32,1" \) -compose CopyOpacity -composite \
       \( +clone -modulate 115 -write "PNG32:$pdir/here.png" +delete \) -modulate 80,60 -write "PNG32:$pdir/there.png" +delete \) \
    \( -size "${W}x$H" xc:black +antialias "${zone_draws[@]}" -write "PNG24:$pdir/zones.png" +delete \) null:
  clip "$vdir/cinemas/$pid.mp4" "$scene_png" "${motions[@]}"
}
# A clip over a backdrop that is not a place.
backdrop_clip() {
  local file="$1" backdrop="$2" png_file="$work/$2.png"
  shift 2
  "backdrop_$backdrop"
  png_rgb -size "${W}x$H" xc:black "${scene_args[@]}" "$png_file"
  clip "$file" "$png_file" "$@"
}

# layout.json: where every zone lies on the screen, which things each dialogue
# wants, where each place sits on the circles map, and where a first visit
# starts (the first place of the outermost circle).
make_layout() {
  local about="Coordinates relative to the screen's centre, y growing downward, as the player's own mouse position (window pixels: add 640 and 360). 'at' is a point inside a zone, 'box' its bounding box [x, y, w, h]; 'answers' gives the thing each phrase of a portal's dialogue wants in order (\"\": answered from the start); 'map' is each place's centre on the open circles map; 'start' is where a first visit begins."
  jq -j --argjson w "$W" --argjson h "$H" --arg about "$about" "$jq_defs"'
    # Clip pixels to coordinates relative to the centre of the screen.
    def centred: [.[0] - ($w | half), .[1] - ($h | half)];
    def zones:
      (.lies[]? | {kind: "thing", id: .thing, colour, at: ([.x + 36, .y + 36] | centred),
                   box: (([.x - 6, .y - 6] | centred) + [84, 84])}),
      (.portals[]? | (.shape | box) as $box
       | {kind: "portal", id, colour: .HexColor, at: (.shape | inside | centred),
          box: (($box[:2] | centred) + $box[2:]), destination: .Destination,
          answers: [.Phrases[].Completes[0].Thing]});
    # Circle c is a ring of radius 88 c; place j of its n lies at the angle
    # 2 pi j / n, clockwise from straight above.
    def map_places:
      (reduce .places[] as $p ({}; .[$p.circle | tostring] += 1)) as $count
      | [.places[] | (2 * atan2(0; -1) * (.number - 1) / $count[.circle | tostring]) as $angle
         | (88 * .circle) as $r
         | {(.id): [(($angle | sin) * $r | trunc) + 0, 0 - (($angle | cos) * $r | trunc)]}] | add;
    # One item a line, each after a line feed and the indent.
    def lines(items; $indent): [items | "\n" + $indent + .] | join(",");
    "{\"window\":\([$w, $h] | tojson),\n \"about\":\($about | tojson),\n \"verses\":["
    + lines(.verses[] | (.places | map(.circle) | max) as $outer
      | "{\"id\":\(.id | tojson),\"start\":\(first(.places[] | select(.circle == $outer and .number == 1)) | .id | tojson)"
        + ",\"map\":\(map_places | tojson),\"places\":["
        + lines(.places[] | "{\"id\":\(.id | tojson),\"circle\":\(.circle),\"title\":\(.Title | tojson),\"zones\":["
                + lines(zones | tojson; "        ") + "]}"; "      ")
        + "]}"; "  ")
    + "]}\n"' "$verses_json" >"$stage/layout.json"
}

# --- Portal sounds, ambients and musics of a verse ----------------------------------
verse_sounds() {
  local d="$stage/verses/$1"
  case "$1" in
    lanterns)
      spawn synth "$d/sounds/portals/loop/hum.ogg" synth 4 sine 110 sine 165 tremolo 0.5 40 gain -n -14
      spawn synth "$d/sounds/portals/loop/shimmer.ogg" synth 4 sine 880 sine 884 tremolo 1 60 gain -n -20
      spawn melody_ring "$d/sounds/portals/open/chime.ogg" 0.12 G5 D6 G6
      spawn synth "$d/sounds/portals/open/whoosh.ogg" synth 1.2 pinknoise band 1800 1200 fade 0.2 1.2 0.8 gain -n -6
      spawn synth "$d/ambients/crickets.ogg" synth 0.04 sine 4600 fade 0.005 0.04 0.02 pad 0 0.05 repeat 2 pad 0 0.7 \
        repeat 4 gain -n -24
      spawn synth "$d/ambients/water.ogg" synth 6 brownnoise lowpass 500 tremolo 0.5 30 gain -n -16
      spawn synth "$d/ambients/rain.ogg" synth 4 pinknoise highpass 1800 lowpass 7000 gain -n -22
      spawn synth "$d/ambients/wind.ogg" synth 8 brownnoise lowpass 380 tremolo 0.25 80 gain -n -14
      spawn tune "$d/musics/night.ogg" 2 "D3 F3 A3/D4 F4 A4 F4" "A#2 D3 F3/D4 F4 A#4 F4" \
        "F2 A2 C3/C4 F4 A4 F4" "C3 E3 G3/C4 E4 G4 E4"
      spawn tune "$d/musics/pavilion.ogg" 2 "F3 A3 C4/F4 A4 C5 A4 F5 C5 A4 C5" "D3 F3 A3/D4 F4 A4 F4 D5 A4 F4 A4" \
        "A#2 D3 F3/A#3 D4 F4 D4 A#4 F4 D4 F4" "C3 E3 G3/C4 E4 G4 E4 C5 G4 E4 G4"
      ;;
    tides)
      spawn synth "$d/sounds/portals/loop/drone.ogg" synth 4 sine 98 sine 147 tremolo 0.5 50 gain -n -14
      spawn melody_ring "$d/sounds/portals/open/bell.ogg" 0.2 C5 G5 C6
      spawn synth "$d/ambients/waves.ogg" synth 10 brownnoise lowpass 900 tremolo 0.2 90 gain -n -14
      spawn synth "$d/ambients/wind.ogg" synth 8 brownnoise lowpass 420 tremolo 0.25 70 gain -n -14
      spawn drips "$d/ambients/drips.ogg"
      spawn ticking "$d/ambients/ticking.ogg"
      spawn tune "$d/musics/sea.ogg" 2 "G2 D3 G3 B3/G4 B4 D5 B4" "E2 B2 E3 G3/E4 G4 B4 G4" \
        "C3 G3 C4 E4/E4 G4 C5 G4" "D3 A3 D4 F#4/D4 F#4 A4 F#4"
      spawn tune "$d/musics/deep.ogg" 3 "A2 E3 A3/A3 C4 E4 C4 A4 E4" "F2 C3 F3/F3 A3 C4 A3 F4 C4" \
        "D3 A3 D4/D4 F4 A4 F4 D5 A4" "E2 B2 E3/E4 G#4 B4 G#4 E5 B4"
      ;;
  esac
}
drips() {
  local tmp="$work/drips.wav"
  melody "$tmp" 0.5 A6 - - E6 - - - C7 - - - -
  ogg "$tmp" "$1" echo 0.8 0.6 120 0.4 reverb 60 gain -n -14
}
ticking() {
  local tmp="$work/ticking.wav"
  synth "$tmp" synth 0.04 pinknoise highpass 3000 fade 0 0.04 0.03 pad 0 0.46 : \
    synth 0.04 pinknoise highpass 1800 fade 0 0.04 0.03 pad 0 0.46
  ogg "$tmp" "$1" repeat 3 gain -n -16
}

# --- Languages, fonts and settings --------------------------------------------------------
make_langs() {
  local l="$stage/langs"
  mkdir -p "$l/eng" "$l/fre"
  printf '{"eng":"English","fre":"Français"}' >"$l/natives.json"
  # The quotation is drawn on one line: it must fit the window's width.
  printf '{"quote":"Every door is a question; every answer, a door."}' >"$l/eng/intro.json"
  printf '{"quote":"Chaque porte est une question ; chaque réponse, une porte."}' >"$l/fre/intro.json"
  cat >"$l/eng/meta.json" <<'JSON'
{"meta_verse":"Verse","meta_info":"Info","meta_play":"Play","meta_help":"Help","meta_credits":"Credits","meta_quit":"Quit",
 "meta_hint":"Left, Right: verse    Up, Down: item    Return: choose",
 "info_header":"About this verse","info_title":"Title","info_descript":"Description","info_version":"Version",
 "info_date":"Date","info_authors":"Authors","info_languages":"Languages","info_comments":"Comments",
 "meta_escape":"Escape: back to the menu"}
JSON
  cat >"$l/fre/meta.json" <<'JSON'
{"meta_verse":"Histoire","meta_info":"Infos","meta_play":"Jouer","meta_help":"Aide","meta_credits":"Crédits","meta_quit":"Quitter",
 "meta_hint":"Gauche, Droite : histoire    Haut, Bas : choix    Entrée : valider",
 "info_header":"À propos de cette histoire","info_title":"Titre","info_descript":"Description","info_version":"Version",
 "info_date":"Date","info_authors":"Auteurs","info_languages":"Langues","info_comments":"Commentaires",
 "meta_escape":"Échap : retour au menu"}
JSON
  cat >"$l/eng/help1.txt" <<'TEXT'
HELP, PAGE 1 OF 3: THE MENU

Left and Right choose a verse. Up and Down move the frame between the items; Return opens the framed item.
The keys I, P, H, C and Q frame Info, Play, Help, Credits and Quit.
Info tells what the chosen verse holds. Play enters it where you left it the last time.
F10 ends the player from every screen, and keeps your progress.

Space: next page    Escape: back to the menu
TEXT
  cat >"$l/eng/help2.txt" <<'TEXT'
HELP, PAGE 2 OF 3: EXPLORING A VERSE

Move the mouse over the picture: the cursor changes over things and passages, and a caption names them.
A shining hand: a thing lies here. Click to take it into your inventory.
A speech bubble: a closed passage. Click to talk. Its phrases ask for things: open the inventory with I or the wheel, click a thing to hold it, then click the phrase that wants it.
A dark bubble: the passage leads to an inner circle. Find every place of the outer circles first.
When every phrase has its answer, the passage opens. Listen, then click to walk through.
A shining magnifier: an open passage. Click to go there. The right button leaves a dialogue.

Space: next page    Escape: back to the menu
TEXT
  cat >"$l/eng/help3.txt" <<'TEXT'
HELP, PAGE 3 OF 3: KEYS IN A VERSE

C or M, or the right button: the circles map. Click a place you have found to go there.
I or the mouse wheel: the inventory. Up and Down scroll it.
Hold the middle button: the names of the passages and of the things still to take.
T: technical readings.
Escape: save your progress and go back to the menu.
F10: save your progress and quit.

Space: next page    Escape: back to the menu
TEXT
  cat >"$l/fre/help1.txt" <<'TEXT'
AIDE, PAGE 1 SUR 3 : LE MENU

Gauche et Droite choisissent une histoire. Haut et Bas déplacent le cadre entre les choix ; Entrée ouvre le choix encadré.
Les touches I, P, H, C et Q encadrent Infos, Jouer, Aide, Crédits et Quitter.
Infos dit ce que contient l'histoire choisie. Jouer y entre là où vous l'avez laissée.
F10 quitte le lecteur depuis chaque écran et garde votre progression.

Espace : page suivante    Échap : retour au menu
TEXT
  cat >"$l/fre/help2.txt" <<'TEXT'
AIDE, PAGE 2 SUR 3 : EXPLORER UNE HISTOIRE

Déplacez la souris sur l'image : le curseur change sur les objets et les passages, et une légende les nomme.
Une main qui brille : un objet est là. Cliquez pour le prendre dans votre inventaire.
Une bulle : un passage fermé. Cliquez pour parler. Ses phrases demandent des objets : ouvrez l'inventaire avec I ou la molette, cliquez un objet pour le tenir, puis cliquez la phrase qui le demande.
Une bulle sombre : le passage mène à un cercle intérieur. Trouvez d'abord tous les lieux des cercles extérieurs.
Quand chaque phrase a sa réponse, le passage s'ouvre. Écoutez, puis cliquez pour le franchir.
Une loupe qui brille : un passage ouvert. Cliquez pour y aller. Le bouton droit quitte un dialogue.

Espace : page suivante    Échap : retour au menu
TEXT
  cat >"$l/fre/help3.txt" <<'TEXT'
AIDE, PAGE 3 SUR 3 : LES TOUCHES DANS UNE HISTOIRE

C ou M, ou le bouton droit : la carte des cercles. Cliquez un lieu déjà trouvé pour y aller.
I ou la molette : l'inventaire. Haut et Bas le font défiler.
Bouton du milieu maintenu : les noms des passages et des objets encore à prendre.
T : relevés techniques.
Échap : garder votre progression et revenir au menu.
F10 : garder votre progression et quitter.

Espace : page suivante    Échap : retour au menu
TEXT
  cat >"$l/eng/credits.txt" <<'TEXT'
GLIMMERSTRAY

A small demo of two verses:
The Lantern Garden
The Tide Clock

Pictures drawn with ImageMagick
Clips made with FFmpeg
Music and sounds made with SoX
Voices spoken by eSpeak NG
Letters set in DejaVu

Everything here was made by tools/make-demo.sh

Thank you for playing
TEXT
  cat >"$l/fre/credits.txt" <<'TEXT'
GLIMMERSTRAY

Une petite démo de deux histoires :
Le Jardin des lanternes
L'Horloge des marées

Images dessinées avec ImageMagick
Films faits avec FFmpeg
Musique et sons faits avec SoX
Voix prononcées par eSpeak NG
Lettres composées en DejaVu

Tout ceci a été fait par tools/make-demo.sh

Merci d'avoir joué
TEXT
}

make_fonts() {
  local f="$stage/fonts"
  mkdir -p "$f"
  cp "$sans" "$sans_bold" "$dejavu/DejaVuSansMono.ttf" "$serif_bold" "$f/"
  cat >"$f/fonts.json" <<'JSON'
{"SystemFile":"DejaVuSansMono.ttf","SystemSize":14,
 "IntroFile":"DejaVuSerif-Bold.ttf","IntroSize":34,
 "MetaFile":"DejaVuSans-Bold.ttf","MetaSize":26,
 "HelpFile":"DejaVuSans.ttf","HelpSize":19,
 "CreditsFile":"DejaVuSerif-Bold.ttf","CreditsSize":28,
 "HoverFile":"DejaVuSans.ttf","HoverSize":20,
 "PhraseFile":"DejaVuSans.ttf","PhraseSize":28}
JSON
}

# --- Making it all --------------------------------------------------------------------
# The long steps (clips) start first, so that the short ones fill in around them.
make_langs
make_fonts
make_sprites
write_verse_files
make_layout
spawn backdrop_clip "$stage/cinemas/meta.mp4" menu "sparks 14 60 40 1220 680 spark_cool" \
  "sparks 6 100 100 1180 620 spark_warm"
spawn backdrop_clip "$stage/cinemas/credits.mp4" credits "sparks 12 60 40 1220 680 spark_warm"
verses_values verse_ids '.verses[].id'
for v in "${verse_ids[@]}"; do make_verse "$v"; done
spawn make_intro_pictures
spawn make_cursors
make_shared_sounds
for v in "${verse_ids[@]}"; do verse_sounds "$v"; done
join

# --- Moving the new content into place -------------------------------------------------------
for entry in "${content[@]}"; do
  rm -rf "${out:?}/$entry"
  mv "$stage/$entry" "$out/$entry"
done
# The settings as the settings tool writes them (one line, no line feed at the
# end), its volumes within the 0 to 100 it shows, so that saving them there
# unchanged writes the same bytes.
[ -f "$out/config.json" ] || printf '%s' '{ "AppWindowName" : "glimmerstray", "XRes" : 1280, "YRes" : 720, "FullScr" : false, "FullScrDesk" : false, "VSync" : true, "Framerate" : 60, "MouseSensitivity" : 100, "LeftHand" : false, "Mute" : false, "VolSound" : 100, "VolMusic" : 100, "VolSpeech" : 100, "Lang" : "eng" }' >"$out/config.json"
mkdir -p "$out/states"
for v in "${verse_ids[@]}"; do rm -rf "${out:?}/states/$v"; done
[ -f "$out/states/verse.json" ] || printf '"%s"' "${verse_ids[0]}" >"$out/states/verse.json"
printf '%s' "$stamp" >"$out/.make-demo.stamp"
