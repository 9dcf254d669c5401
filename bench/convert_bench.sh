#!/bin/sh
# Converting a 4000 x 3000 JPEG to an RLM picture, against djpeg (libjpeg-turbo-progs)
# decoding the same file to PPM. Prints each one's mean wall time (hyperfine's, when
# hyperfine is installed, else ten runs timed here) and peak memory (/usr/bin/time -v),
# then the benchmark table's rows (bench/bench_row.hpp): slidepic no slower than djpeg,
# and its peak memory under 100 MiB.
#
#   bench/convert_bench.sh [BUILD]      (BUILD defaults to build)
set -eu
build=${1:-build}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT INT TERM
memory_limit_kib=102400

row() { printf 'row\t%s\t%s\t%s\t%s\t%s\n' "$@"; }
ratio() { awk -v a="$1" -v b="$2" 'BEGIN { if (b == 0) print "-"; else printf "%.2f", a / b }'; }
at_most() { awk -v a="$1" -v b="$2" 'BEGIN { print (a <= b ? "PASS" : "FAIL") }'; }

"$build/bench/make_photo" 4000 3000 "$work/photo.jpg"
echo "photo.jpg: 4000 x 3000, $(wc -c < "$work/photo.jpg") bytes"
# hyperfine splits these at blanks (no shell runs them): the paths must have none.
djpeg_command="djpeg -outfile $work/photo.ppm $work/photo.jpg"
slidepic_command="$build/slidepic $work/photo.jpg $work/PHOTO.RLM"

# The mean wall time of a command over ten runs, in seconds.
mean_seconds() {
    total=0
    for i in 1 2 3 4 5 6 7 8 9 10; do
        start=$(date +%s%N)
        "$@" > /dev/null
        end=$(date +%s%N)
        total=$((total + end - start))
    done
    awk -v t="$total" 'BEGIN { printf "%.4f", t / 10 / 1e9 }'
}

what="slidepic, a 4000 x 3000 JPEG to a picture file: wall time"
if ! command -v djpeg > /dev/null; then
    row "$what" - - - "n/a (djpeg missing: sudo apt-get install libjpeg-turbo-progs)"
else
    if command -v hyperfine > /dev/null; then
        hyperfine -N --warmup 3 --export-csv "$work/times.csv" "$djpeg_command" "$slidepic_command"
        djpeg_time=$(awk -F, 'NR == 2 { print $2 }' "$work/times.csv")
        slidepic_time=$(awk -F, 'NR == 3 { print $2 }' "$work/times.csv")
        how="hyperfine's mean"
    else
        djpeg_time=$(mean_seconds djpeg -outfile "$work/photo.ppm" "$work/photo.jpg")
        slidepic_time=$(mean_seconds "$build/slidepic" "$work/photo.jpg" "$work/PHOTO.RLM")
        how="mean of 10"
    fi
    printf 'djpeg to PPM     %.4f s\nslidepic to RLM  %.4f s   (%s)\n' "$djpeg_time" "$slidepic_time" "$how"
    row "$what ($how)" "$(printf '%.4f s' "$slidepic_time")" "$(printf 'djpeg %.4f s' "$djpeg_time")" \
        "$(ratio "$slidepic_time" "$djpeg_time")" "$(at_most "$slidepic_time" "$djpeg_time")"
fi

# The peak resident memory of a command, in KiB.
peak_kib() {
    /usr/bin/time -v -o "$work/time.txt" "$@" > /dev/null
    sed -n 's/.*Maximum resident set size (kbytes): //p' "$work/time.txt"
}

what="slidepic, a 4000 x 3000 JPEG to a picture file: peak memory"
if [ ! -x /usr/bin/time ]; then
    row "$what" - - - "n/a (/usr/bin/time missing: sudo apt-get install time)"
else
    slidepic_peak=$(peak_kib "$build/slidepic" "$work/photo.jpg" "$work/PHOTO.RLM")
    djpeg_peak=-
    if command -v djpeg > /dev/null; then djpeg_peak=$(peak_kib djpeg -outfile "$work/photo.ppm" "$work/photo.jpg"); fi
    printf 'peak memory: djpeg %s KiB, slidepic %s KiB\n' "$djpeg_peak" "$slidepic_peak"
    row "$what" "$slidepic_peak KiB" "limit $memory_limit_kib KiB (djpeg $djpeg_peak KiB)" \
        "$(ratio "$slidepic_peak" "$memory_limit_kib")" "$(at_most "$slidepic_peak" $((memory_limit_kib - 1)))"
fi
