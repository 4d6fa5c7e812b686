#!/usr/bin/env bash
# Runs the robustness tests of the native build (robustness_test, and the tests named
# Robustness.* of each program's own test: generated and hostile inputs, several hundred
# program starts a round) against a target's programs, through the runner that starts
# them here as tests/targets/target_suite.sh does, ROUNDS times over in parallel streams,
# and counts the program starts and the failed tests. A change to how programs are started
# (tests/targets/targets.sh) is trusted once this passes on a loaded machine; a run that
# fails by chance once in 10,000 starts shows here, where a single suite run would pass it
# most of the time. Not part of CI: it takes as long as the rounds take (the suite runs a
# quick one on the native build, tests/targets/soak_check.sh, for its own counts). Prints a line for
# each stream as it ends, then "TARGET: S program starts in R rounds, F failed tests
# (T s)", with the failure messages of the first few; fails where any test failed.
#
#   soak.sh TARGET BUILD ROUNDS
#
# BUILD is the target's build folder, which holds its programs; the native build is
# build/ at the top of the checkout, or the folder VORNASK_NATIVE_BUILD names.
# VORNASK_JOBS sets the number of streams (the processors here by default).
set -euo pipefail
if [ $# -ne 3 ] || ! [[ $3 =~ ^[1-9][0-9]*$ ]]; then
  echo "usage: $0 TARGET BUILD ROUNDS" >&2
  exit 2
fi
target=$1
build=$(cd "$2" && pwd)
rounds=$3
root=$(cd "$(dirname "$0")/../.." && pwd)
native=${VORNASK_NATIVE_BUILD:-$root/build}
test_program=$native/tests/robustness_test
. "$root/tests/targets/targets.sh"
if [ ! -x "$test_program" ]; then
  echo "$0: $native is not a native build with its tests (no robustness_test)" >&2
  exit 2
fi

work=$(mktemp -d)
cleanup() {
  wine_end
  rm -rf "$work"
}
trap cleanup EXIT

# The test programs, each with its filter: robustness_test whole, and each program's own
# test where it has tests named Robustness.*.
tests=("$test_program") filters=("*")
for name in $(built_programs "$native"); do
  own=$native/tests/${name#vornask-}_test
  if [ -n "$("$own" --gtest_list_tests --gtest_filter='Robustness.*')" ]; then
    tests+=("$own") filters+=("Robustness.*")
  fi
done

start_programs_of "$target" "$build" "$build" "$work"

# Each start makes an empty file of its own in the folder of starts: the runner's first
# word is a script that counts, then starts the runner as it is. It writes no byte, which
# a test's file size limit (inherited with the program's other limits) would refuse.
# Where the target has no runner, the script stands for one, and so takes the
# line-buffering library as the harness passes it to a runner, as qemu-user takes it
# (-E LD_PRELOAD=...), into the program's environment.
starts=$work/starts
{
  echo '#!/bin/sh'
  echo "mktemp '$starts/XXXXXXXX' >/dev/null"
  if [ -z "$VORNASK_RUNNER" ]; then
    # shellcheck disable=SC2016
    echo 'while [ "$1" = -E ]; do export "$2"; shift 2; done'
  fi
  # shellcheck disable=SC2016
  echo 'exec "$@"'
} >"$work/count"
chmod +x "$work/count"
mkdir "$starts"
if [ -n "$VORNASK_RUNNER" ]; then
  VORNASK_RUNNER="$work/count $VORNASK_RUNNER"
else
  VORNASK_RUNNER="$work/count"
fi

streams=$(jobs_here)
((streams <= rounds)) || streams=$rounds
start=$SECONDS
for ((stream = 0; stream < streams; stream++)); do
  # The rounds shared out: the first streams take one more where they do not divide.
  mine=$((rounds / streams + (stream < rounds % streams)))
  (
    status=0
    for i in "${!tests[@]}"; do
      "${tests[i]}" --gtest_filter="${filters[i]}" --gtest_repeat="$mine" --gtest_brief=1 \
        >>"$work/stream-$stream.log" 2>&1 || status=$?
    done
    echo "stream $stream: $mine rounds, status $status ($((SECONDS - start)) s)"
  ) &
done
wait

# A failed run is a failed test in a round: gtest's line "[  FAILED  ] TEST (N ms)".
failed=$(cat "$work"/stream-*.log | grep -cE '^\[  FAILED  \] .* \([0-9]+ ms\)$' || true)
echo "$target: $(find "$starts" -type f | wc -l) program starts in $rounds rounds, $failed failed tests" \
  "($((SECONDS - start)) s)"
if [ "$failed" -gt 0 ]; then
  cat "$work"/stream-*.log | grep -B 40 -m 5 -E '^\[  FAILED  \] .* \([0-9]+ ms\)$' | head -n 300
  exit 1
fi
[ -n "$(ls -A "$starts")" ] || exit 1
