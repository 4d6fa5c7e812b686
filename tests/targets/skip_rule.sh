#!/usr/bin/env bash
# The rule of a target suite's skips (tests/targets/target_suite.sh): a test skips for a
# target only for a reason that the harness computes (tests/harness/skips.cpp names each)
# and that the skips column of the target's row in cmake/targets.txt allows; each reason
# that column allows is one that some test gave; and every test that ctest saw skip
# recorded its reason. Prints a line for each breach, saying what to change, and fails.
#
#   skip_rule.sh TARGET ALLOWED RECORDED SKIPPED
#
# ALLOWED is the skips column (names with commas, or - for none); RECORDED the file of the
# skips the tests recorded (VORNASK_SKIPS: lines "TARGET<TAB>TEST<TAB>NAME<TAB>REASON");
# SKIPPED the tests that ctest reported skipped, one name a line.
set -euo pipefail
if [ $# -ne 4 ]; then
  echo "usage: $0 TARGET ALLOWED RECORDED SKIPPED" >&2
  exit 2
fi
target=$1 allowed=$2 recorded=$3 skipped=$4
column="the skips column of the row of $target in cmake/targets.txt"

awk -F'\t' -v target="$target" -v allowed="$allowed" -v column="$column" '
  BEGIN {
    n = split(allowed == "-" ? "" : allowed, names, ",")
    for (i = 1; i <= n; i++) allow[names[i]] = 1
  }
  FILENAME == ARGV[1] { if ($0 != "") ctest[$0] = 1; next }
  {
    test = $2
    if ($1 != target) {
      printf "%s: %s recorded its skip for the target \"%s\": VORNASK_TARGET is not this suite'"'"'s\n", target, test, $1
      status = 1
    } else if ($3 == "-") {
      printf "%s: %s skipped for \"%s\", which is no reason of tests/harness/skips.cpp: a test skips only for a reason the harness computes (add it to the table there, with a name)\n", target, test, $4
      status = 1
    } else if (!($3 in allow)) {
      printf "%s: %s skipped for %s (\"%s\"), which %s does not allow: the test must run here (mend the harness or the build that made it skip); only where %s truly lacks that facility, add %s to that column\n", target, test, $3, $4, column, target, $3
      status = 1
    } else {
      given[$3] = 1
    }
    if (!(test in ctest)) {
      printf "%s: %s recorded a skip, but ctest did not report it skipped\n", target, test
      status = 1
    }
    seen[test] = 1
  }
  END {
    for (test in ctest)
      if (!(test in seen)) {
        printf "%s: %s skipped without recording its reason (tests/harness/skips.cpp, VORNASK_SKIPS)\n", target, test
        status = 1
      }
    for (i = 1; i <= n; i++)
      if (!(names[i] in given)) {
        printf "%s: %s allows %s, but no test skipped for it: take it out of that column\n", target, column, names[i]
        status = 1
      }
    exit status
  }
' "$skipped" "$recorded"
