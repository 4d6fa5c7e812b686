#!/usr/bin/env bash
# Runs every dialogue of the "same" rows of each program's table (FOLDER/program.txt: a
# standard input, in printf's %b form between double quotes) against the programs of a
# native build and of a cross build, the latter through its runner (cmake/targets.txt), and fails on any
# difference in standard output, standard error or exit status. Then it builds the
# solver's bit printer (the target vornask-solver-bits) in both, runs it, and fails on
# the first line where the cross build's bits differ, printing it. Windows writes text
# with CR LF line ends, which are folded to LF before the comparison.
#
#   same_answers.sh NATIVE_BUILD CROSS_BUILD
set -euo pipefail
if [ $# -ne 2 ]; then
  echo "usage: $0 NATIVE_BUILD CROSS_BUILD" >&2
  exit 2
fi
native=$1 cross=$2
source=$(cd "$(dirname "$0")/../.." && pwd)

# The cross build's target (cmake/targets.txt), as its toolchain file names it, and the
# runner that starts its programs here (tests/targets/targets.sh).
. "$(dirname "$0")/targets.sh"
toolchain=$(sed -n 's/^CMAKE_TOOLCHAIN_FILE:[A-Z]*=//p' "$cross/CMakeCache.txt")
if [ -z "$toolchain" ]; then
  echo "$cross is not a cross build: its cache names no toolchain file" >&2
  exit 2
fi
target=$(basename "$toolchain" .cmake)
read -r -a emulator <<<"$(target_runner "$target")" || exit 2
work=$(mktemp -d)
trap 'wine_end; rm -rf "$work"' EXIT
suffix=
windows=
if [ "$(target_field "$target" runner)" = wine ]; then
  suffix=.exe windows=1
  # A Windows of its own for this run, set up before the first comparison.
  wine_setup "$work/wine" "$cross/$(built_programs "$cross" | head -n 1)$suffix"
fi

# Runs one program on the input file; writes out, err and status under the given stem.
run() {
  local stem=$1
  shift
  local status=0
  "$@" <"$work/input" >"$stem.out" 2>"$stem.err" || status=$?
  echo "$status" >"$stem.status"
}

compared=0 failed=0
while read -r program; do
  table=$source/${program#vornask-}/program.txt
  inputs=0
  while IFS=$'\t' read -r kind _ quoted; do
    [ "$kind" = same ] || continue
    inputs=$((inputs + 1))
    # The text between its quotes, with \" for a quote; the rest is printf's %b form.
    input=${quoted:1:${#quoted}-2}
    printf '%b' "${input//\\\"/\"}" >"$work/input"
    run "$work/native" "$native/$program"
    run "$work/cross" "${emulator[@]}" "$cross/$program$suffix"
    if [ -n "$windows" ]; then
      for stream in out err; do
        sed 's/\r$//' "$work/cross.$stream" >"$work/folded" && mv "$work/folded" "$work/cross.$stream"
      done
    fi
    compared=$((compared + 1))
    for part in out err status; do
      if ! cmp -s "$work/native.$part" "$work/cross.$part"; then
        failed=$((failed + 1))
        echo "$program with input $quoted: the $part differs (< native, > cross)"
        diff <(od -c "$work/native.$part") <(od -c "$work/cross.$part") | head -n 12 || true
        break
      fi
    done
  done <"$table"
  # Every program of the build has dialogues of its own there.
  if [ "$inputs" -eq 0 ]; then
    failed=$((failed + 1))
    echo "$table has no same row of $program: write there same<TAB>-<TAB>\"INPUT\", inputs whose answers every target must give alike"
  fi
done < <(built_programs "$cross")

echo "$compared dialogues compared with the native build, $failed differ"

# The solver's answers in bits, over every equation the printer makes.
# One build at a time in a folder: CI checks several targets at once against one native
# build.
for build in "$native" "$cross"; do
  flock "$build/.vornask-build-lock" cmake --build "$build" --target vornask-solver-bits >/dev/null
done
"$native/vornask-solver-bits" >"$work/native.bits" 2>/dev/null
"${emulator[@]}" "$cross/vornask-solver-bits$suffix" 2>/dev/null | tr -d '\r' >"$work/cross.bits"
equations=$(wc -l <"$work/native.bits")
if ! where=$(cmp "$work/native.bits" "$work/cross.bits" 2>&1); then
  failed=$((failed + 1))
  line=$(sed -n 's/.*line \([0-9]*\).*/\1/p' <<<"$where")
  echo "the solver's bits differ from line ${line:-?} of $equations: $where"
  echo "  native: $(sed -n "${line:-1}p" "$work/native.bits")"
  echo "  cross:  $(sed -n "${line:-1}p" "$work/cross.bits")"
else
  echo "$equations equations solved to the same bits as the native build"
fi

[ "$compared" -gt 0 ] && [ "$equations" -ge 100000 ] && [ "$failed" -eq 0 ]
