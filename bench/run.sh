#!/usr/bin/env bash
# Counts the instructions of one run of each program on its usual three answers (five
# bytes for vornask-cyclic), with callgrind, and the same for a plain C program that does
# the same dialogue with scanf and printf, built with the same compiler and flags; prints
# both counts and their ratio. Instructions, not seconds: the same on every run of the
# same binary and input.
#
#   bench/run.sh [BUILD]   (default: build, configured with the default preset)
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build}
command -v valgrind >/dev/null || { echo "bench/run.sh needs valgrind" >&2; exit 2; }
[ -f "$build/CMakeCache.txt" ] || cmake --preset default -B "$build" >/dev/null
cmake --build "$build" --target vornask-cyclic vornask-areas vornask-quadratic \
  vornask-bench-cyclic vornask-bench-areas vornask-bench-quadratic >/dev/null

# Instructions of one run of the program, with the input on a pipe.
count() {
  local input=$1
  shift
  printf '%b' "$input" | valgrind --tool=callgrind --callgrind-out-file=/dev/null "$@" \
    2>&1 >/dev/null | sed -n 's/.*Collected : \([0-9]*\).*/\1/p'
}

printf '%-20s %12s %12s %7s\n' program instructions "plain C" ratio
for program in cyclic:abcde areas:'3 4 10\n' quadratic:'1 -3 2\n'; do
  name=${program%%:*} input=${program#*:}
  ours=$(count "$input" "$build/vornask-$name")
  plain=$(count "$input" "$build/bench/vornask-bench-$name")
  awk -v n="vornask-$name" -v o="$ours" -v p="$plain" \
    'BEGIN { printf "%-20s %12d %12d %7.3f\n", n, o, p, o / p }'
done
