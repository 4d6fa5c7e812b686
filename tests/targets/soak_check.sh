#!/usr/bin/env bash
# tests/targets/soak.sh on the quickest build there is, the native one, against its own
# programs: its arguments refused as its usage says, one row a case (status 2 and the
# usage line alone, nothing started); then one round in one stream and three rounds in
# two streams, which share them out two and one. Each run must pass with no failed test
# and say so, the streams' rounds must add up to the rounds asked, and three rounds must
# start the programs exactly three times as often as one, which starts them at least once.
#
#   soak_check.sh TARGET NATIVE_BUILD
set -euo pipefail
target=$1
native=$(cd "$2" && pwd)
soak=$(cd "$(dirname "$0")" && pwd)/soak.sh
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
export VORNASK_NATIVE_BUILD=$native
failures=0

usage="usage: $soak TARGET BUILD ROUNDS"
while IFS='|' read -r name arguments; do
  case $name in '' | '#'*) continue ;; esac
  name=$(echo $name) arguments=${arguments# }
  eval "words=($arguments)"
  status=0
  bash "$soak" "${words[@]}" >"$work/out" 2>"$work/err" || status=$?
  if [ "$status" -ne 2 ] || [ "$(cat "$work/err")" != "$usage" ] || [ -s "$work/out" ]; then
    echo "$name: soak.sh $arguments ended with status $status, standard output:"
    cat "$work/out"
    echo "and standard error:"
    cat "$work/err"
    echo "not with status 2 and its usage alone"
    failures=$((failures + 1))
  else
    echo "ok  $name"
  fi
done <<ROWS
# name | the arguments, as a shell would split them
no_arguments |
target_and_build_alone | $target "$native"
one_too_many | $target "$native" 1 1
no_rounds | $target "$native" 0
negative_rounds | $target "$native" -1
rounds_not_a_whole_number | $target "$native" 1.5
rounds_not_a_number | $target "$native" one
rounds_with_a_leading_zero | $target "$native" 01
rounds_empty | $target "$native" ''
ROWS

# soak ROUNDS JOBS: the run's summary line, checked; sets starts to its count.
soak() {
  local rounds=$1 jobs=$2 status=0 line sum
  VORNASK_JOBS=$jobs bash "$soak" "$target" "$native" "$rounds" >"$work/soak" 2>&1 || status=$?
  line=$(grep "^$target: " "$work/soak" || true)
  sum=$(awk '/^stream [0-9]+: [0-9]+ rounds, status 0 / { n += $3 } END { print n + 0 }' "$work/soak")
  starts=$(sed -n "s/^$target: \([0-9]*\) program starts in $rounds rounds, 0 failed tests (.*)\$/\1/p" \
    <<<"$line")
  if [ "$status" -ne 0 ] || [ -z "$starts" ] || [ "$sum" -ne "$rounds" ] ||
    [ "$(grep -c '^stream ' "$work/soak")" -ne "$jobs" ]; then
    echo "soak.sh of $rounds rounds in $jobs streams ended with status $status, not as expected:"
    cat "$work/soak"
    failures=$((failures + 1))
    starts=
    return
  fi
  echo "ok  $rounds rounds in $jobs streams: $line"
}
soak 1 1
one=$starts
soak 3 2
three=$starts
if [ -n "$one" ] && [ -n "$three" ]; then
  if [ "$one" -lt 1 ] || [ "$three" -ne $((3 * one)) ]; then
    echo "three rounds made $three program starts, one round $one: not three times as many"
    failures=$((failures + 1))
  fi
fi
[ "$failures" -eq 0 ]
