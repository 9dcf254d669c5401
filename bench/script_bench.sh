#!/bin/sh
# The script front-end: the machine and the game alone, as a key script drives them.
# Prints the instructions a move key costs them (valgrind's callgrind, counting inside
# the game with every call into the script front-end left out, so that writing the trace
# does not count), and the peak memory (/usr/bin/time -v) through the title, a game (the
# moves, the cheat, the winning move) and exit; then the benchmark table's rows
# (bench/bench_row.hpp). Two games that differ only in their number of moves give the
# cost of a move.
#
#   bench/script_bench.sh [BUILD [MOVES]]      (BUILD defaults to build, MOVES to 200)
set -eu
build=$(cd "${1:-build}" && pwd)
moves=${2:-200}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT INT TERM

# The benchmark table's reference for both figures: the terminal's own limits.
instruction_limit=100000
memory_limit_kib=6144

row() { printf 'row\t%s\t%s\t%s\t%s\t%s\n' "$@"; }

# The key script of a game of $1 moves: the title's key, Go, the blank left and right in
# turn, the cheat, the winning move, a key to leave the whole picture, Escape to end.
game() {
    awk -v n="$1" 'BEGIN { printf "xg"; for (i = 0; i < n; i++) printf (i % 2 ? "<right>" : "<left>"); printf "c<right>x<esc>" }'
}

run() {
    SLIDEPIX_DISPLAY=script SLIDEPIX_TIME=1000000 "$@"
}

# The instructions counted in a game of $1 moves.
instructions() {
    game "$1" > "$work/keys.$1"
    (cd "$work" && run valgrind --tool=callgrind -q --callgrind-out-file="$work/callgrind.$1" \
        --collect-atstart=no --toggle-collect='slidepix_main*' \
        --toggle-collect='host::ScriptFrontend::key_wait_begins*' --toggle-collect='host::ScriptFrontend::wait*' \
        --toggle-collect='host::ScriptFrontend::tone*' --toggle-collect='host::ScriptFrontend::setting_changed*' \
        "$build/slidepix" < "$work/keys.$1" > /dev/null)
    sed -n 's/^summary: *//p' "$work/callgrind.$1"
}

what="instructions a move key, script (the machine and the game, no trace)"
if command -v valgrind > /dev/null; then
    a=$(instructions "$moves")
    b=$(instructions $((2 * moves)))
    per_move=$(awk -v a="$a" -v b="$b" -v n="$moves" 'BEGIN { printf "%.0f", (b - a) / n }')
    echo "script: $per_move instructions a move key"
    row "$what" "$per_move" "the terminal front-end's limit $instruction_limit" \
        "$(awk -v x="$per_move" -v l="$instruction_limit" 'BEGIN { printf "%.2f", x / l }')" info
else
    row "$what" - - - "n/a (valgrind missing: sudo apt-get install valgrind)"
fi

what="peak memory, title + a game + exit, script"
if [ -x /usr/bin/time ]; then
    game "$moves" > "$work/keys"
    (cd "$work" && run /usr/bin/time -v -o "$work/time.txt" "$build/slidepix" < "$work/keys" > /dev/null)
    peak=$(sed -n 's/.*Maximum resident set size (kbytes): //p' "$work/time.txt")
    echo "script: peak resident memory $peak KiB"
    row "$what" "$peak KiB" "the terminal's limit $memory_limit_kib KiB" \
        "$(awk -v x="$peak" -v l="$memory_limit_kib" 'BEGIN { printf "%.2f", x / l }')" info
else
    row "$what" - - - "n/a (/usr/bin/time missing: sudo apt-get install time)"
fi
