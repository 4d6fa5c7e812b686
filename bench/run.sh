#!/usr/bin/env bash
# Counts the instructions of one run of each program of the build on the answers of the
# row "run answers" of its table (FOLDER/program.txt), with callgrind, and the same for
# the plain C program FOLDER/plain_FOLDER.cpp that does the same dialogue with scanf and printf, built
# with the same compiler and flags; prints both counts and their ratio. Instructions, not
# seconds: the same on every run of the same binary and input.
#
#   bench/run.sh [BUILD]   (default: build, configured with the default preset)
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build}
command -v valgrind >/dev/null || { echo "bench/run.sh needs valgrind" >&2; exit 2; }
[ -f "$build/CMakeCache.txt" ] || cmake --preset default -B "$build" >/dev/null
. tests/targets/targets.sh
mapfile -t names < <(built_programs "$build")
cmake --build "$build" --target "${names[@]}" "${names[@]/#vornask-/vornask-bench-}" >/dev/null

# Instructions of one run of the program, with the input on a pipe.
count() {
  local input=$1
  shift
  printf '%b' "$input" | valgrind --tool=callgrind --callgrind-out-file=/dev/null "$@" \
    2>&1 >/dev/null | sed -n 's/.*Collected : \([0-9]*\).*/\1/p'
}

printf '%-20s %12s %12s %7s\n' program instructions "plain C" ratio
for name in "${names[@]}"; do
  # The answers column, between its double quotes, in printf's %b form.
  table=${name#vornask-}/program.txt
  input=$(awk -F'\t' '$1 == "run" && $2 == "answers" { print substr($3, 2, length($3) - 2) }' "$table")
  [ -n "$input" ] || { echo "$table has no answers of $name: write there run<TAB>answers<TAB>\"ANSWERS\"" >&2; exit 1; }
  ours=$(count "$input" "$build/$name")
  plain=$(count "$input" "$build/bench/${name/#vornask-/vornask-bench-}")
  awk -v n="$name" -v o="$ours" -v p="$plain" \
    'BEGIN { printf "%-20s %12d %12d %7.3f\n", n, o, p, o / p }'
done
