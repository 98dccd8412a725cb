#!/usr/bin/env bash
# Makes the demo content folder the player runs in: settings, languages, fonts,
# the pictures, clips and sounds of the intro, menu, credits and cursors, and
# two verses to explore. Everything is drawn, synthesised and spoken here with
# Debian's tools (ImageMagick, FFmpeg, SoX, eSpeak NG, the DejaVu fonts); the
# same tools give the same bytes on every run.
#
# Usage: make-demo.sh [--quick] FOLDER
#   --quick  clips of one second at four frames a second (for tests); the rest
#            is the same.
#
# The content is rebuilt only when it is missing or was made by another version
# of this script or mode (".make-demo.stamp" holds the script's hash).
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
stamp="$(sha256sum "$script" | cut -d' ' -f1) quick=$quick"
content=(langs fonts animages cinemas sounds verses layout.json)
verse_ids=(lanterns tides)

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

# These set REPLY rather than print: the main shell builds many texts, and a
# command substitution would fork for each.
json_text() {
  local s="$1"
  s="${s//\\/\\\\}"
  s="${s//\"/\\\"}"
  REPLY="\"$s\""
}
# A text by language: English, then French.
by_lang() {
  local eng
  json_text "$1"
  eng="$REPLY"
  json_text "$2"
  REPLY="{\"eng\":$eng,\"fra\":$REPLY}"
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

# Spoken text: language (eng or fra), text, output. Speech keeps eSpeak NG's own
# rate, mono at 22.05 kHz; the player converts every sound as it loads it.
speak() {
  local voice=en-gb tmp="$work/speech-$BASHPID.wav"
  [ "$1" != "fra" ] || voice=fr-fr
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
# Verses are declared below with these words; each place's pictures and clip are
# made by a background job from what its declaration gathered.
#   verse_begin ID LANGUAGES(JSON) TITLE(eng fra) DESCRIPTION(eng fra) PICTURE-PLACE
#   thing ID TITLE(eng fra)
#   place CIRCLE NUMBER ID TITLE(eng fra) SCENE AMBIENT MUSIC [MOTION...]
#   lies THING COLOUR X Y                   the thing's picture at (X, Y)
#   portal ID DESTINATION COLOUR SHAPE...   then for each phrase: phrase, answer
#                                           and replies; speech ends the portal
#   place_done; verse_done
# Shapes, in clip pixels: door X Y W H WOOD (arched, closed), arch X Y W H INSIDE
# (arched, open), round CX CY R INSIDE, cave CX CY RX RY INSIDE, pane X Y W H GLASS.
verse_begin() {
  v="$1"
  vdir="$stage/verses/$v"
  mkdir -p "$vdir/places" "$vdir/things" "$vdir/sounds/portals/loop" "$vdir/sounds/portals/open"
  local title
  by_lang "$3" "$4"
  title="$REPLY"
  by_lang "$5" "$6"
  printf '{"Title":%s,"Descript":%s,"Version":"1.0","Date":"2025-06-01","Authors":"The glimmerstray project","Languages":%s,"Comments":%s,"Format":"glimmerstray1"}' \
    "$title" "$REPLY" "$2" \
    '"Drawn, synthesised and spoken by tools/make-demo.sh with ImageMagick, FFmpeg, SoX and eSpeak NG."' \
    >"$vdir/verse.json"
  things_json=""
  layout_places=""
  place_list=()
  picture_place="$7"
  # The icon of a place not yet found, drawn with the things' pictures.
  batch_add "$vdir/places/hidden.png" -size 64x64 xc:none -fill '#1b1d26' -stroke '#5a5e74' -strokewidth 2 \
    -draw "circle 32,32 32,3" -stroke none -fill '#8a8fa8' -font "$serif_bold" -pointsize 36 -gravity center \
    -annotate +0+1 '?'
}
thing() {
  [ -z "$things_json" ] || things_json+=","
  by_lang "$2" "$3"
  things_json+="{\"Id\":\"$1\",\"Title\":$REPLY,\"Pic\":\"$1.png\"}"
  thing_icon "$v" "$1"
}
place() {
  circle=$1
  pid=$3
  printf -v pfolder '%02d_%s' "$2" "$pid"
  pdir="$vdir/places/$circle/$pfolder"
  mkdir -p "$pdir"
  ptitle_eng="$4"
  ptitle_fra="$5"
  scene="$6"
  ambient="$7"
  music="$8"
  motions=("${@:9}")
  thing_map=""
  zone_draws=()
  art_draws=()
  thing_pics=()
  layout_zones=""
  place_list+=("$circle $2 $pid")
  [ ${#batch[@]} -eq 0 ] || batch_write
}
lies() {
  local id=$1 colour=$2 x=$3 y=$4
  [ -z "$thing_map" ] || thing_map+=","
  thing_map+="\"$colour\":\"$id\""
  zone_draws+=(-fill "#$colour" -draw "rectangle $((x - 6)),$((y - 6)) $((x + 77)),$((y + 77))")
  thing_pics+=("$id" "$x" "$y")
  layout_zone thing "$id" "$colour" "" $((x - 6)) $((y - 6)) 84 84 $((x + 36)) $((y + 36)) ""
}
# Where a shape lies: its outline as a drawing, its box and a point inside it.
shape() {
  local kind=$1 a=$2 b=$3 c=$4 d=$5
  case "$kind" in
    door | arch)
      local r=$((c / 2))
      outline="path 'M $a,$((b + d)) L $a,$((b + r)) A $r,$r 0 0,1 $((a + c)),$((b + r)) L $((a + c)),$((b + d)) Z'"
      frame="path 'M $((a - 12)),$((b + d)) L $((a - 12)),$((b + r)) A $((r + 12)),$((r + 12)) 0 0,1 $((a + c + 12)),$((b + r)) L $((a + c + 12)),$((b + d)) Z'"
      box=($a $b $c $d)
      inside=($((a + c / 2)) $((b + d * 2 / 3)))
      ;;
    pane)
      outline="rectangle $a,$b $((a + c - 1)),$((b + d - 1))"
      frame="rectangle $((a - 10)),$((b - 10)) $((a + c + 9)),$((b + d - 1))"
      box=($a $b $c $d)
      inside=($((a + c / 2)) $((b + d / 2)))
      ;;
    round)
      outline="circle $a,$b $((a + c)),$b"
      frame="circle $a,$b $((a + c + 16)),$b"
      box=($((a - c)) $((b - c)) $((2 * c + 1)) $((2 * c + 1)))
      inside=($a $b)
      ;;
    cave)
      outline="ellipse $a,$b $c,$d 0,360"
      frame="ellipse $a,$b $((c + 14)),$((d + 14)) 0,360"
      box=($((a - c)) $((b - d)) $((2 * c + 1)) $((2 * d + 1)))
      inside=($a $b)
      ;;
  esac
}
portal() {
  portal_id=$1
  portal_dest=$2
  portal_colour=$3
  portal_shape=("${@:4}")
  phrases=""
  answers=""
  speech_eng=""
  speech_fra=""
}
phrase() {
  [ -z "$phrases" ] || phrases+="]},"
  by_lang "$1" "$2"
  phrases+="{\"Content\":$REPLY,\"Completes\":["
}
# The thing that answers the phrase (the first of its completes); "" answers it
# from the start.
answer() {
  by_lang "$2" "$3"
  phrases+="{\"Thing\":\"$1\",\"Content\":$REPLY}"
  [ -z "$answers" ] || answers+=","
  answers+="\"$1\""
}
# What a wrong thing makes the phrase say.
reply() {
  by_lang "$2" "$3"
  phrases+=",{\"Thing\":\"$1\",\"Content\":$REPLY}"
}
speech() {
  speech_eng="$1"
  speech_fra="$2"
  portal_done
}
portal_done() {
  local kind="${portal_shape[0]}" fill="${portal_shape[5]:-${portal_shape[4]}}"
  [ -z "$phrases" ] || phrases+="]}"
  mkdir -p "$pdir/portals"
  shape "${portal_shape[@]:0:5}"
  printf '{"Destination":"%s","HexColor":"%s","RectCenter":[%d,%d],"RectWidth":%d,"Phrases":[%s]}' \
    "$portal_dest" "$portal_colour" $((box[0] + box[2] / 2)) $((box[1] + box[3] / 2)) "${box[2]}" "$phrases" \
    >"$pdir/portals/$portal_id.json"
  zone_draws+=(-fill "#$portal_colour" -draw "$outline")
  case "$kind" in
    door)
      local planks="" x r=$((portal_shape[3] / 2))
      for ((x = portal_shape[1] + 26; x < portal_shape[1] + portal_shape[3] - 10; x += 26)); do
        planks+="line $x,$((portal_shape[2] + r / 2)) $x,$((portal_shape[2] + portal_shape[4] - 2)) "
      done
      art_draws+=(-fill '#5d5a66' -stroke '#2e2c33' -strokewidth 3 -draw "$frame" -fill "$fill" -draw "$outline"
        -stroke 'rgba(20,10,5,0.6)' -strokewidth 3 -draw "$planks" -stroke none -fill '#e0b040'
        -draw "circle $((portal_shape[1] + portal_shape[3] * 4 / 5)),$((portal_shape[2] + portal_shape[4] * 3 / 5)) $((portal_shape[1] + portal_shape[3] * 4 / 5 + 6)),$((portal_shape[2] + portal_shape[4] * 3 / 5))")
      ;;
    arch | round | cave)
      art_draws+=(-fill '#77727c' -stroke '#2e2c33' -strokewidth 3 -draw "$frame" -fill "$fill" -draw "$outline" -stroke none)
      ;;
    pane)
      local x0=${portal_shape[1]} y0=${portal_shape[2]} w=${portal_shape[3]} h=${portal_shape[4]}
      art_draws+=(-fill '#203a2a' -draw "$frame" -fill "$fill" -draw "$outline" -stroke '#203a2a' -strokewidth 8
        -draw "line $((x0 + w / 2)),$y0 $((x0 + w / 2)),$((y0 + h)) line $x0,$((y0 + h / 3)) $((x0 + w)),$((y0 + h / 3)) line $x0,$((y0 + h * 2 / 3)) $((x0 + w)),$((y0 + h * 2 / 3))"
        -stroke none)
      ;;
  esac
  layout_zone portal "$portal_id" "$portal_colour" "$portal_dest" "${box[@]}" "${inside[@]}" "$answers"
  speeches+=(eng "$speech_eng" "$vdir/speeches/eng/portals/$portal_id.ogg")
  speeches+=(fra "$speech_fra" "$vdir/speeches/fra/portals/$portal_id.ogg")
}
# One zone of layout.json, in coordinates relative to the screen's centre.
layout_zone() {
  local kind=$1 id=$2 colour=$3 dest=$4 x=$5 y=$6 w=$7 h=$8 ax=$9 ay=${10} answers=${11}
  [ -z "$layout_zones" ] || layout_zones+=","
  layout_zones+="
        {\"kind\":\"$kind\",\"id\":\"$id\",\"colour\":\"$colour\",\"at\":[$((ax - W / 2)),$((ay - H / 2))],\"box\":[$((x - W / 2)),$((y - H / 2)),$w,$h]"
  [ "$kind" != portal ] || layout_zones+=",\"destination\":\"$dest\",\"answers\":[$answers]"
  layout_zones+="}"
}
place_done() {
  local info
  by_lang "$ptitle_eng" "$ptitle_fra"
  info="{\"Title\":$REPLY,\"HexColor2Thing\":{$thing_map},"
  info+="\"Cinema\":\"$pid.mp4\",\"Ambient\":\"$ambient\",\"Music\":\"$music\"}"
  printf '%s' "$info" >"$pdir/place.json"
  layout_places+="${layout_places:+,}
      {\"id\":\"$pid\",\"circle\":$circle,\"title\":$REPLY,\"zones\":[$layout_zones]}"
  spawn render_place "$vdir" "$pdir" "$pid" "$scene"
}
# A place's scene with its portals and things, its zone map, its icons for the
# circles map and its clip.
render_place() {
  local vdir="$1" pdir="$2" pid="$3" scene="$4"
  local scene_png="$work/scene-$(basename "$1")-$3.png"
  "scene_$scene"
  local composite=() i
  for ((i = 0; i < ${#thing_pics[@]}; i += 3)); do
    composite+=("$vdir/things/${thing_pics[i]}.png" -geometry "+${thing_pics[i + 1]}+${thing_pics[i + 2]}" -composite)
  done
  # The verse's picture, shown by the menu, is one of its places, small and framed.
  local picture=()
  [ "$pid" != "$picture_place" ] ||
    picture=(\( +clone -resize '348x194!' -bordercolor '#e8dcb0' -border 2 -write "PNG24:$vdir/picture.png" +delete \))
  # One run draws the scene, then from it the circles map's icons (a round cut,
  # brighter while the viewer is there), then the zone map.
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
verse_done() {
  local entry c number p counts=()
  printf '[%s]' "$things_json" >"$vdir/things/things.json"
  # Where each place lies on the open circles map: circle i at radius 88 i,
  # place j of n at the angle 2 pi j / n, clockwise from straight above.
  for entry in "${place_list[@]}"; do
    read -r c _ _ <<<"$entry"
    counts[c]=$((${counts[c]:-0} + 1))
  done
  local maps="" places=""
  for entry in "${place_list[@]}"; do
    read -r c number p <<<"$entry"
    places+="$p $c $((number - 1)) ${counts[c]};"
  done
  maps="$(awk -v places="$places" 'BEGIN {
    split(places, list, ";")
    for (i = 1; i in list; i++) {
      if (split(list[i], f, " ") < 4) continue
      a = 2 * atan2(0, -1) * f[3] / f[4]; r = 88 * f[2]
      printf "%s %d %d;", f[1], int(sin(a) * r), -int(cos(a) * r)
    }
  }')"
  local last=$(( ${#counts[@]} - 1 ))
  layout_verses+="${layout_verses:+,}
  {\"id\":\"$v\",\"start\":\"$(first_place_of "$last")\",\"map\":{$(map_json "$maps")},\"places\":[$layout_places]}"
}
first_place_of() {
  local entry c number p
  for entry in "${place_list[@]}"; do
    read -r c number p <<<"$entry"
    if [ "$c" = "$1" ] && [ "$number" = 1 ]; then printf '%s' "$p"; fi
  done
}
map_json() {
  local item items p x y sep=""
  IFS=';' read -ra items <<<"$1"
  for item in "${items[@]}"; do
    [ -n "$item" ] || continue
    read -r p x y <<<"$item"
    printf '%s"%s":[%d,%d]' "$sep" "$p" "$x" "$y"
    sep=","
  done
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

# --- The two verses -------------------------------------------------------------------
declare_lanterns() {
  verse_begin lanterns '["eng","fra"]' "The Lantern Garden" "Le Jardin des lanternes" \
    "A night garden of four places. Find the key, light the way and reach the pavilion at its heart." \
    "Un jardin de nuit en quatre lieux. Trouvez la clé, éclairez le chemin et rejoignez le pavillon en son cœur." \
    pavilion
  thing key "Brass key" "Clé de laiton"
  thing matches "Box of matches" "Boîte d'allumettes"
  thing lantern "Paper lantern" "Lanterne de papier"

  place 1 1 gate "Garden Gate" "La Porte du jardin" gate crickets.ogg night.ogg \
    "glow 440 278 glow_warm" "glow 840 278 glow_warm" "sparks 7 80 380 1200 520 spark_warm"
  lies key 40c0ff 230 600
  lies matches ff40c0 980 610
  portal gate_pond pond ffa000 door 560 305 160 240 '#6a4223'
  phrase "The old door is locked. What opens it?" "La vieille porte est fermée à clé. Qu'est-ce qui l'ouvre ?"
  answer key "The brass key turns and the lock gives way." "La clé de laiton tourne et la serrure cède."
  reply matches "Fire will not open a lock." "Le feu n'ouvre pas une serrure."
  reply lantern "Light alone will not open a lock." "La lumière seule n'ouvre pas une serrure."
  speech "The door creaks open. Beyond it, the moon shines on the pond." \
    "La porte s'ouvre en grinçant. Derrière elle, la lune brille sur l'étang."
  place_done

  place 1 2 pond "Moon Pond" "L'Étang de la lune" pond water.ogg night.ogg \
    "sparks 10 120 420 1000 640 spark_green" "sparks 3 660 540 740 590 spark_cool"
  lies lantern ff40c0 296 402
  portal pond_greenhouse greenhouse 00e0a0 round 1080 392 96 '#14301f'
  phrase "Beyond the moon gate the path is dark." "Au-delà de la porte de lune, le chemin est sombre."
  answer lantern "You hold up the paper lantern." "Vous levez la lanterne de papier."
  reply key "A key will not light the way." "Une clé n'éclaire pas le chemin."
  phrase "But who will give it a flame?" "Mais qui lui donnera une flamme ?"
  answer matches "A match flares and the lantern glows." "Une allumette craque et la lanterne s'allume."
  reply key "The key stays cold and dark." "La clé reste froide et sombre."
  speech "The lantern glows. The path leads to the greenhouse." \
    "La lanterne s'allume. Le chemin mène à la serre."
  portal pond_gate gate ff6060 arch 70 290 140 230 '#0c1610'
  phrase "The stone arch leads back to the garden gate." "L'arche de pierre ramène à la porte du jardin."
  answer "" "The way back is open." "Le chemin du retour est ouvert."
  speech "Back to the garden gate." "Retour à la porte du jardin."
  place_done

  place 1 3 greenhouse "Greenhouse" "La Serre" greenhouse rain.ogg night.ogg \
    "sparks 9 100 120 1180 480 spark_warm"
  portal greenhouse_pavilion pavilion ffd000 pane 560 250 170 310 '#f0c060'
  phrase "A keyhole shaped like a leaf." "Une serrure en forme de feuille."
  answer key "The key fits the leaf." "La clé entre dans la feuille."
  phrase "An empty hook beside the door." "Un crochet vide près de la porte."
  answer lantern "The lantern hangs on the hook." "La lanterne pend au crochet."
  reply matches "The hook wants something to hold." "Le crochet attend quelque chose à porter."
  phrase "A wick that has never burned." "Une mèche qui n'a jamais brûlé."
  answer matches "The wick takes the flame." "La mèche prend la flamme."
  speech "The glass door swings open. The lanterns of the pavilion are waiting." \
    "La porte de verre s'ouvre. Les lanternes du pavillon vous attendent."
  portal greenhouse_pond pond 6080ff arch 1060 300 130 260 '#0c1a14'
  phrase "The door back to the pond stands open." "La porte vers l'étang est ouverte."
  answer "" "Cool air comes from the pond." "L'air frais de l'étang entre."
  speech "Back to the moon pond." "Retour à l'étang de la lune."
  place_done

  place 0 1 pavilion "Lantern Pavilion" "Le Pavillon des lanternes" pavilion wind.ogg pavilion.ogg \
    "glow 360 345 glow_warm" "glow 520 345 glow_warm" "glow 680 345 glow_warm" "glow 840 345 glow_warm" \
    "sparks 8 200 120 1080 500 spark_warm"
  portal pavilion_gate gate a0ff40 arch 70 330 130 230 '#120a12'
  phrase "Every lantern of the garden is lit." "Toutes les lanternes du jardin sont allumées."
  answer "" "The night is yours. The gate is not far." "La nuit est à vous. La porte n'est pas loin."
  speech "Thank you for lighting the garden." "Merci d'avoir éclairé le jardin."
  place_done
  verse_done
}

declare_tides() {
  verse_begin tides '["fra","eng"]' "The Tide Clock" "L'Horloge des marées" \
    "From the shore to the deep cave, five places around a clock that keeps the tides." \
    "Du rivage à la grotte profonde, cinq lieux autour d'une horloge qui garde les marées." \
    lighthouse
  thing shell "Sea shell" "Coquillage"
  thing rope "Coil of rope" "Rouleau de corde"
  thing lens "Lighthouse lens" "Lentille du phare"

  place 2 1 shore "Shore" "Le Rivage" shore waves.ogg sea.ogg \
    "foam 470" "gulls 3 400 60 1100 200" "sparks 6 100 350 700 460 spark_cool"
  lies shell 40c0ff 480 590
  portal shore_dock dock ffa000 pane 900 394 140 146 '#8a5a2b'
  phrase "An old sailor guards the gate. He asks for a gift from the sea." \
    "Un vieux marin garde la barrière. Il demande un cadeau de la mer."
  answer shell "He holds the shell to his ear and smiles." "Il porte le coquillage à son oreille et sourit."
  reply rope "He shakes his head: he has rope enough." "Il secoue la tête : de la corde, il en a assez."
  speech "The sailor opens the gate to the dock." "Le marin ouvre la barrière du quai."
  place_done

  place 2 2 dock "Dock" "Le Quai" dock waves.ogg sea.ogg \
    "gulls 2 300 70 900 180" "sparks 6 800 440 1250 700 spark_cool"
  lies rope 40c0ff 600 560
  portal dock_lighthouse lighthouse ffd000 door 1045 330 110 150 '#4a2a1c'
  phrase "The boat to the lighthouse drifts away from the quay." "Le bateau du phare s'éloigne du quai."
  answer rope "You tie the boat to its post." "Vous attachez le bateau à son poteau."
  reply shell "The shell sinks without a sound." "Le coquillage coule sans un bruit."
  phrase "The boatman wants to hear the sea before he rows." "Le passeur veut entendre la mer avant de ramer."
  answer shell "The shell hums with faraway waves." "Le coquillage murmure des vagues lointaines."
  speech "The boatman rows you across to the lighthouse." "Le passeur vous conduit jusqu'au phare."
  portal dock_shore shore ff6060 arch 60 300 140 200 '#2a4a30'
  phrase "The path along the dunes goes back to the shore." "Le chemin des dunes ramène au rivage."
  answer "" "The sand is warm under your feet." "Le sable est chaud sous vos pieds."
  speech "Back to the shore." "Retour au rivage."
  place_done

  place 1 1 lighthouse "Lighthouse" "Le Phare" lighthouse wind.ogg sea.ogg \
    "beam 640 120" "sparks 5 60 20 1220 150 spark_cool"
  lies lens 40c0ff 820 590
  portal lighthouse_cave cave ffd000 door 608 445 64 118 '#3a2418'
  phrase "The stairs below the tower go down into the dark." "L'escalier sous la tour descend dans le noir."
  answer lens "The lens gathers the last light and shows the steps." "La lentille recueille la dernière lumière et montre les marches."
  speech "The steps lead down to a cave that hears the sea." "Les marches descendent vers une grotte qui entend la mer."
  portal lighthouse_dock dock ff6060 arch 90 380 130 190 '#24324a'
  phrase "The boat waits to take you back to the dock." "Le bateau attend pour vous ramener au quai."
  answer "" "The oars are ready." "Les rames sont prêtes."
  speech "Back to the dock." "Retour au quai."
  place_done

  place 1 2 cave "Sea Cave" "La Grotte marine" cave drips.ogg deep.ogg \
    "glow 950 560 glow_cyan" "glow 318 585 glow_cyan" "sparks 7 360 600 920 680 spark_cool"
  portal cave_clock clock ffd000 round 640 330 92 '#d9b45a'
  phrase "A round door of brass. It needs a voice of the sea," "Une porte ronde de laiton. Il lui faut une voix de la mer,"
  answer shell "The shell sings into the keyhole." "Le coquillage chante dans la serrure."
  phrase "a line to pull its weights," "une corde pour tirer ses poids,"
  answer rope "The rope runs over the wheel." "La corde glisse sur la roue."
  phrase "and an eye to read the moon." "et un œil pour lire la lune."
  answer lens "The lens finds the moon in the water." "La lentille trouve la lune dans l'eau."
  speech "The tide clock wakes. Its door turns open." "L'horloge des marées s'éveille. Sa porte tourne et s'ouvre."
  portal cave_lighthouse lighthouse ff6060 cave 170 420 90 130 '#d07a50'
  phrase "Daylight shows the way back up to the lighthouse." "La lumière du jour montre le chemin vers le phare."
  answer "" "The steps are dry." "Les marches sont sèches."
  speech "Back up to the lighthouse." "Retour au phare."
  place_done

  place 0 1 clock "Clock Room" "La Salle de l'horloge" clock ticking.ogg deep.ogg \
    "hands 640 330" "sparks 6 80 80 1200 600 spark_warm"
  portal clock_shore shore a0ff40 door 1090 340 120 250 '#5a3a1c'
  phrase "The clock keeps the tides again." "L'horloge garde de nouveau les marées."
  answer "" "The sea breathes in and out." "La mer respire."
  speech "Thank you. The tides will come and go in time." "Merci. Les marées iront et viendront à l'heure."
  place_done
  verse_done
}

# --- Languages, fonts and settings --------------------------------------------------------
make_langs() {
  local l="$stage/langs"
  mkdir -p "$l/eng" "$l/fra"
  printf '{"eng":"English","fra":"Français"}' >"$l/natives.json"
  # The quotation is drawn on one line: it must fit the window's width.
  printf '{"quote":"Every door is a question; every answer, a door."}' >"$l/eng/intro.json"
  printf '{"quote":"Chaque porte est une question ; chaque réponse, une porte."}' >"$l/fra/intro.json"
  cat >"$l/eng/meta.json" <<'JSON'
{"meta_verse":"Verse","meta_info":"Info","meta_play":"Play","meta_help":"Help","meta_credits":"Credits","meta_quit":"Quit",
 "meta_hint":"Left, Right: verse    Up, Down: item    Return: choose",
 "info_header":"About this verse","info_title":"Title","info_descript":"Description","info_version":"Version",
 "info_date":"Date","info_authors":"Authors","info_languages":"Languages","info_comments":"Comments",
 "meta_escape":"Escape: back to the menu"}
JSON
  cat >"$l/fra/meta.json" <<'JSON'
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
  cat >"$l/fra/help1.txt" <<'TEXT'
AIDE, PAGE 1 SUR 3 : LE MENU

Gauche et Droite choisissent une histoire. Haut et Bas déplacent le cadre entre les choix ; Entrée ouvre le choix encadré.
Les touches I, P, H, C et Q encadrent Infos, Jouer, Aide, Crédits et Quitter.
Infos dit ce que contient l'histoire choisie. Jouer y entre là où vous l'avez laissée.
F10 quitte le lecteur depuis chaque écran et garde votre progression.

Espace : page suivante    Échap : retour au menu
TEXT
  cat >"$l/fra/help2.txt" <<'TEXT'
AIDE, PAGE 2 SUR 3 : EXPLORER UNE HISTOIRE

Déplacez la souris sur l'image : le curseur change sur les objets et les passages, et une légende les nomme.
Une main qui brille : un objet est là. Cliquez pour le prendre dans votre inventaire.
Une bulle : un passage fermé. Cliquez pour parler. Ses phrases demandent des objets : ouvrez l'inventaire avec I ou la molette, cliquez un objet pour le tenir, puis cliquez la phrase qui le demande.
Une bulle sombre : le passage mène à un cercle intérieur. Trouvez d'abord tous les lieux des cercles extérieurs.
Quand chaque phrase a sa réponse, le passage s'ouvre. Écoutez, puis cliquez pour le franchir.
Une loupe qui brille : un passage ouvert. Cliquez pour y aller. Le bouton droit quitte un dialogue.

Espace : page suivante    Échap : retour au menu
TEXT
  cat >"$l/fra/help3.txt" <<'TEXT'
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
  cat >"$l/fra/credits.txt" <<'TEXT'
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
layout_verses=""
speeches=()
spawn backdrop_clip "$stage/cinemas/meta.mp4" menu "sparks 14 60 40 1220 680 spark_cool" \
  "sparks 6 100 100 1180 620 spark_warm"
spawn backdrop_clip "$stage/cinemas/credits.mp4" credits "sparks 12 60 40 1220 680 spark_warm"
declare_lanterns
declare_tides
spawn make_intro_pictures
spawn make_cursors
make_shared_sounds
verse_sounds lanterns
verse_sounds tides
for ((i = 0; i < ${#speeches[@]}; i += 3)); do
  spawn speak "${speeches[i]}" "${speeches[i + 1]}" "${speeches[i + 2]}"
done
join
cat >"$stage/layout.json" <<JSON
{"window":[$W,$H],
 "about":"Coordinates relative to the screen's centre, y growing downward, as the player's own mouse position (window pixels: add 640 and 360). 'at' is a point inside a zone, 'box' its bounding box [x, y, w, h]; 'answers' gives the thing each phrase of a portal's dialogue wants in order (\"\": answered from the start); 'map' is each place's centre on the open circles map; 'start' is where a first visit begins.",
 "verses":[$layout_verses]}
JSON

# --- Moving the new content into place -------------------------------------------------------
for entry in "${content[@]}"; do
  rm -rf "${out:?}/$entry"
  mv "$stage/$entry" "$out/$entry"
done
[ -f "$out/config.json" ] || cat >"$out/config.json" <<'JSON'
{"AppWindowName" : "glimmerstray", "XRes" : 1280, "YRes" : 720, "FullScr" : false, "FullScrDesk" : false, "VSync" : true, "Framerate" : 60, "MouseSensitivity" : 100, "LeftHand" : false, "Mute" : false, "VolSound" : 128, "VolMusic" : 100, "VolSpeech" : 128, "Lang" : "eng"}
JSON
mkdir -p "$out/states"
for v in "${verse_ids[@]}"; do rm -rf "${out:?}/states/$v"; done
[ -f "$out/states/verse.json" ] || printf '"%s"' "${verse_ids[0]}" >"$out/states/verse.json"
printf '%s' "$stamp" >"$out/.make-demo.stamp"
