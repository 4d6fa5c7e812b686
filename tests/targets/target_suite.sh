#!/usr/bin/env bash
# Runs the native build's tests that start programs (the label "programs": each program's
# own, examples and robustness) against another target's
# programs, through the runner that starts them here (cmake/targets.txt, through
# tests/targets/targets.sh): qemu-user for the Linux machines, the wine64 loader for Windows,
# nothing for musl. Prints
# one line "TARGET: P passed, S skipped, F failed", then each skip reason once with its
# count; fails on any failure, and on any skip that breaks the rule of
# tests/targets/skip_rule.sh: a test skips only for a reason that the harness computes
# and that the skips column of the target's row in cmake/targets.txt allows.
#
#   target_suite.sh TARGET PROGRAMS_FOLDER TARGET_BUILD_FOLDER
#
# TARGET is a target of cmake/targets.txt; PROGRAMS_FOLDER holds its programs (a build
# folder, or the bin folder of a package); TARGET_BUILD_FOLDER is its build folder, where
# a glibc target's line-buffering preload library is, if it built one. The native build
# is build/ at the top of the checkout, built with its tests, or the folder
# VORNASK_NATIVE_BUILD names. VORNASK_JOBS sets ctest's parallel jobs (the processors here
# by default). Under qemu-user the loader and the C library are this machine's libc6 of
# that architecture where it is installed (Debian's multiarch), the cross toolchain's
# otherwise, or those under the folder VORNASK_TARGET_ROOT names; tests/targets/one_glibc.sh
# checks first that they are of one glibc.
set -euo pipefail
if [ $# -ne 3 ]; then
  echo "usage: $0 TARGET PROGRAMS_FOLDER TARGET_BUILD_FOLDER" >&2
  exit 2
fi
target=$1
programs=$(cd "$2" && pwd)
target_build=$(cd "$3" && pwd)
root=$(cd "$(dirname "$0")/../.." && pwd)
native=${VORNASK_NATIVE_BUILD:-$root/build}

. "$root/tests/targets/targets.sh"
if [ ! -f "$native/CTestTestfile.cmake" ]; then
  echo "$0: $native is not a native build with its tests" >&2
  exit 2
fi

work=$(mktemp -d)
cleanup() {
  wine_end
  rm -rf "$work"
}
trap cleanup EXIT
start_programs_of "$target" "$programs" "$target_build" "$work"

# Each test that skips records itself in the file VORNASK_SKIPS names (the harness's
# skips.cpp): this target, the test as ctest names it, its reason's name and its reason.
export VORNASK_SKIPS=$work/skips VORNASK_TARGET=$target
: >"$VORNASK_SKIPS"
status=0
ctest --test-dir "$native" -L programs -j "$(jobs_here)" --no-tests=error \
  --output-on-failure >"$work/ctest.log" 2>&1 || status=$?

# ctest's summary: "NN% tests passed, F tests failed out of N", a skip counted as passed.
summary=$(grep -E '^[0-9]+% tests passed, [0-9]+ tests? failed out of [0-9]+' "$work/ctest.log" || true)
total=$(sed -E 's/.* out of ([0-9]+).*/\1/' <<<"$summary")
failed=$(sed -E 's/.*passed, ([0-9]+) tests? failed.*/\1/' <<<"$summary")
[ -n "$summary" ] || total=0 failed=0
skipped=$(wc -l <"$VORNASK_SKIPS")
passed=$((total - failed - skipped))
echo "$target: $passed passed, $skipped skipped, $failed failed"
cut -f 3- "$VORNASK_SKIPS" | sort | uniq -c | sort -rn | sed 's/^ *\([0-9]*\) \([^\t]*\)\t/  skipped \1 (\2): /'

if [ "$failed" -gt 0 ] || [ "$status" -ne 0 ] || [ -z "$summary" ]; then
  sed -n '/The following tests FAILED/,$p' "$work/ctest.log"
  # What the first few failed tests said.
  grep -A 40 -m 10 -E '\*\*\*(Failed|Timeout|Exception)' "$work/ctest.log" | head -n 400 || true
  [ -n "$summary" ] || tail -n 40 "$work/ctest.log"
  status=1
fi

# Each skip by the rule, against the tests that ctest reported skipped.
sed -n '/^The following tests did not run:/,/^$/s/^[[:space:]]*[0-9]* - \(.*\) (Skipped)$/\1/p' \
  "$work/ctest.log" >"$work/skipped"
bash "$root/tests/targets/skip_rule.sh" "$target" "$(target_field "$target" skips)" \
  "$VORNASK_SKIPS" "$work/skipped" || status=1
[ "$total" -gt 0 ] || status=1
exit "$status"
