#!/usr/bin/env bash
# Writes the tiny clips of the clip decoder's tests into FOLDER, with the
# ffmpeg tool. Solid clips are painted red 0x30, green 0x80, blue 0xc0.
#   solid.avi, solid.mp4        5 solid frames, raw BGRA and H.264
#   count.mp4, nocount.mkv      5 test-pattern frames, with and without a frame count
#   long.mp4, bare.h264         80 frames, boxed and as a bare stream
#   cancel.mp4                  400 larger frames, long enough to stop midway
#   audio.wav                   no video stream
#   big.ts + small.ts = resized.ts: the frame size changes midway
#   truncated.mp4               the first half of count.mp4
#   remote.ffconcat             a list naming a network address
#   ten.mp4, ten.mkv, ten.ogv   the same ten frames, with and without a frame
#                               count, and (Ogg) without an average frame rate
#   bogus_count.avi             5 frames whose header claims 2^31 - 1
#   folder.mp4                  a folder
# Usage: make-test-clips.sh FOLDER
set -euo pipefail
out="$1"
rm -rf "$out"
mkdir -p "$out"
cd "$out"

make() { ffmpeg -loglevel error -nostdin -y "$@"; }
# Painted straight in BGRA, so the raw clip holds the exact colour.
solid=(-f lavfi -i color=c=0x3080c0:size=64x36:rate=25,format=bgra)
pattern=(-f lavfi -i testsrc2=size=64x36:rate=25)
h264=(-c:v libx264 -preset ultrafast -pix_fmt yuv420p)

make "${solid[@]}" -frames:v 5 -c:v rawvideo -pix_fmt bgra solid.avi
make "${solid[@]}" -frames:v 5 "${h264[@]}" solid.mp4
make "${pattern[@]}" -frames:v 5 "${h264[@]}" count.mp4
make "${pattern[@]}" -frames:v 5 "${h264[@]}" nocount.mkv
make "${pattern[@]}" -frames:v 80 "${h264[@]}" long.mp4
make -i long.mp4 -c copy -f h264 bare.h264
make -f lavfi -i testsrc2=size=320x180:rate=25 -frames:v 400 "${h264[@]}" cancel.mp4
make -f lavfi -i sine=frequency=440:duration=0.2 audio.wav
make "${pattern[@]}" -frames:v 3 "${h264[@]}" -f mpegts big.ts
make -f lavfi -i testsrc2=size=32x18:rate=25 -frames:v 3 "${h264[@]}" -f mpegts small.ts
cat big.ts small.ts > resized.ts
head -c $(($(stat -c %s count.mp4) / 2)) count.mp4 > truncated.mp4
printf "ffconcat version 1.0\nfile 'http://127.0.0.1:9/clip.mp4'\n" > remote.ffconcat

# The hue turns so that every frame differs: Theora leaves out frames that repeat.
ten=(-f lavfi -i "testsrc2=size=64x36:rate=25,hue=H=2*PI*t" -frames:v 10)
make "${ten[@]}" "${h264[@]}" ten.mp4
make "${ten[@]}" "${h264[@]}" ten.mkv
make "${ten[@]}" -c:v libtheora ten.ogv

# The length field of the first stream header comes 40 bytes after its tag:
# tag and size, then type, handler, flags, priority and language, initial
# frames, scale, rate and start.
make "${pattern[@]}" -frames:v 5 -c:v mpeg4 bogus_count.avi
header=$(grep -obUa strh bogus_count.avi | head -n 1 | cut -d: -f1)
[ -n "$header" ] || { echo "make-test-clips.sh: no stream header in bogus_count.avi" >&2; exit 1; }
printf '\377\377\377\177' | dd of=bogus_count.avi bs=1 seek=$((header + 40)) conv=notrunc status=none

mkdir folder.mp4
