#!/usr/bin/env bash
# Writes the seeds of the clip-decoder fuzz target into FOLDER: clips of two
# or three tiny pictures in the containers and codecs a verse may use, and a
# few more that the decoder reads the same way.
# Usage: make-clip-seeds.sh FOLDER    (needs ffmpeg)
set -euo pipefail
out="$1"
mkdir -p "$out"

# clip NAME ENCODER-ARGUMENTS...: three 16 x 16 pictures at 10 per second; the
# hue turns so that no picture repeats (some encoders leave repeats out).
clip() {
  local name="$1"
  shift
  ffmpeg -nostdin -loglevel error -y -f lavfi -i 'testsrc2=size=16x16:rate=10,hue=H=2*PI*t' -frames:v 3 "$@" \
    -map_metadata -1 -fflags +bitexact -flags +bitexact "$out/$name"
}

# The encoder's own notes (its version and settings) are left out.
clip h264.mp4 -c:v libx264 -preset ultrafast -pix_fmt yuv420p -bsf:v filter_units=remove_types=6
clip vp8.webm -c:v libvpx
clip vp9.mkv -c:v libvpx-vp9
clip theora.ogv -c:v libtheora
clip mpeg4.avi -c:v mpeg4
clip mpeg2.ts -c:v mpeg2video
clip mjpeg.mov -c:v mjpeg
clip flv1.flv -c:v flv
clip anim.gif -c:v gif
# Raw pictures with alpha, smaller still.
ffmpeg -nostdin -loglevel error -y -f lavfi -i testsrc2=size=8x8:rate=10 -frames:v 2 -c:v rawvideo -pix_fmt bgra \
  -map_metadata -1 -fflags +bitexact -flags +bitexact "$out/raw.nut"
