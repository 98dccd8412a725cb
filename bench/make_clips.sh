#!/bin/sh
# Makes the benchmark clips in folder $1 when they are missing:
# 1280x720 H.264 of 250 and of 100 frames and 1920x1080 H.264 of 100 frames, 25 per second.
set -e
dir=$1
mkdir -p "$dir"
make() {
  [ -f "$dir/$1" ] || ffmpeg -loglevel error -y -f lavfi -i "testsrc2=size=$2:rate=25" -frames:v "$3" \
    -c:v libx264 -preset veryfast -pix_fmt yuv420p "$dir/$1"
}
make clip720.mp4 1280x720 250
make clip1080.mp4 1920x1080 100
make clip720x100.mp4 1280x720 100
