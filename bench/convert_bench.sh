#!/bin/sh
# Converting a 4000 x 3000 JPEG to an RLM picture, against djpeg (libjpeg-turbo-progs)
# decoding the same file to PPM. Prints each one's time and peak memory from
# /usr/bin/time -v, and hyperfine's comparison when hyperfine is installed.
#
#   bench/convert_bench.sh [BUILD]      (BUILD defaults to build)
set -eu
build=${1:-build}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT INT TERM

"$build/bench/make_photo" 4000 3000 "$work/photo.jpg"
echo "photo.jpg: 4000 x 3000, $(wc -c < "$work/photo.jpg") bytes"

measure() {
    label=$1
    shift
    /usr/bin/time -v "$@" 2> "$work/time.txt" > /dev/null
    seconds=$(sed -n 's/.*Elapsed (wall clock) time (h:mm:ss or m:ss): //p' "$work/time.txt")
    peak=$(sed -n 's/.*Maximum resident set size (kbytes): //p' "$work/time.txt")
    printf '%-22s wall %s  peak %s KiB\n' "$label" "$seconds" "$peak"
}

measure "djpeg to PPM" djpeg -outfile "$work/photo.ppm" "$work/photo.jpg"
measure "slidepic to RLM" "$build/slidepic" "$work/photo.jpg" "$work/PHOTO.RLM"

if command -v hyperfine > /dev/null; then
    hyperfine --warmup 3 \
        "djpeg -outfile $work/photo.ppm $work/photo.jpg" \
        "$build/slidepic $work/photo.jpg $work/PHOTO.RLM"
fi
