#!/usr/bin/env bash
# The rule of a target suite's skips (tests/targets/skip_rule.sh) on planted cases: the
# skips as the Windows and musl suites give them pass, and each breach of the rule fails
# with the line that names it and its fix. Each case: its name; the skips column; the
# skips recorded (TEST NAME, ";" between them, "REASON" standing for the reason's text);
# the tests that ctest reported skipped (";" between them, "=" for the same tests as
# recorded); and "pass" or the line that the rule must print.
set -euo pipefail
rule=$(dirname "$0")/skip_rule.sh
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

cases='windows_as_today|windows-preload,windows-console,windows-nonblocking-read,windows-nonblocking-write,windows-file-limit|Robustness/OutputFaults.AreReported/areas_file_full_in_the_last_line_line_buffered windows-preload;Screens/OnATerminal.MessagesStartALineOfTheirOwn/zero_a_typed windows-console;Programs/Faults.StandardInputNonBlocking/areas windows-nonblocking-read;Robustness/OutputFaults.AreReported/areas_pipe_full_for_a_while windows-nonblocking-write;Robustness/OutputFaults.AreReported/areas_file_full_in_the_first_prompt windows-file-limit|=|pass
musl_as_today|static-preload|Robustness/OutputFaults.AreReported/cyclic_file_full_in_the_last_line_line_buffered static-preload|=|pass
nothing_skipped|-|||pass
a_reason_the_target_does_not_allow|static-preload|Robustness/OutputFaults.AreReported/cyclic_file_full_in_the_last_line_line_buffered static-preload;Screens/OnATerminal.MessagesStartALineOfTheirOwn/zero_a_typed windows-console|=|T: Screens/OnATerminal.MessagesStartALineOfTheirOwn/zero_a_typed skipped for windows-console ("REASON"), which the skips column of the row of T in cmake/targets.txt does not allow: the test must run here (mend the harness or the build that made it skip); only where T truly lacks that facility, add windows-console to that column
a_skip_where_none_is_allowed|-|Programs/Faults.StandardInputNonBlocking/areas windows-nonblocking-read|=|T: Programs/Faults.StandardInputNonBlocking/areas skipped for windows-nonblocking-read ("REASON"), which the skips column of the row of T in cmake/targets.txt does not allow: the test must run here (mend the harness or the build that made it skip); only where T truly lacks that facility, add windows-nonblocking-read to that column
a_reason_the_harness_does_not_compute|static-preload|Robustness/OutputFaults.AreReported/cyclic_file_full_in_the_last_line_line_buffered static-preload;Table/Reads.AsOneStream/pipe -|=|T: Table/Reads.AsOneStream/pipe skipped for "REASON", which is no reason of tests/harness/skips.cpp: a test skips only for a reason the harness computes (add it to the table there, with a name)
an_allowed_reason_no_test_gave|static-preload,windows-console|Robustness/OutputFaults.AreReported/cyclic_file_full_in_the_last_line_line_buffered static-preload|=|T: the skips column of the row of T in cmake/targets.txt allows windows-console, but no test skipped for it: take it out of that column
a_skip_not_recorded|static-preload|Robustness/OutputFaults.AreReported/cyclic_file_full_in_the_last_line_line_buffered static-preload|Robustness/OutputFaults.AreReported/cyclic_file_full_in_the_last_line_line_buffered;Examples/ManualPage.Examples/areas|T: Examples/ManualPage.Examples/areas skipped without recording its reason (tests/harness/skips.cpp, VORNASK_SKIPS)
a_record_without_a_skip|static-preload|Robustness/OutputFaults.AreReported/cyclic_file_full_in_the_last_line_line_buffered static-preload||T: Robustness/OutputFaults.AreReported/cyclic_file_full_in_the_last_line_line_buffered recorded a skip, but ctest did not report it skipped
a_record_of_another_target|static-preload|Robustness/OutputFaults.AreReported/cyclic_file_full_in_the_last_line_line_buffered static-preload;Table/Reads.AsOneStream/pipe static-preload other|=|T: Table/Reads.AsOneStream/pipe recorded its skip for the target "other": VORNASK_TARGET is not this suite'"'"'s'

failures=0
target=T reason="the reason as the test gave it"
while IFS='|' read -r name allowed recorded skipped expect; do
  : >"$work/recorded"
  : >"$work/skipped"
  IFS=';' read -ra records <<<"$recorded"
  for record in "${records[@]}"; do
    read -r test key other <<<"$record"
    printf '%s\t%s\t%s\t%s\n' "${other:-$target}" "$test" "$key" "$reason" >>"$work/recorded"
    [ "$skipped" != = ] || echo "$test" >>"$work/skipped"
  done
  if [ "$skipped" != = ]; then
    IFS=';' read -ra tests <<<"$skipped"
    for test in "${tests[@]}"; do echo "$test" >>"$work/skipped"; done
  fi
  status=0
  bash "$rule" "$target" "$allowed" "$work/recorded" "$work/skipped" >"$work/out" 2>&1 || status=$?
  wanted=${expect//REASON/$reason}
  if [ "$expect" = pass ]; then
    if [ "$status" -ne 0 ] || [ -s "$work/out" ]; then
      echo "$name: refused skips that keep the rule (status $status):"
      cat "$work/out"
      failures=$((failures + 1))
    fi
  elif [ "$status" -ne 1 ] || [ "$(cat "$work/out")" != "$wanted" ]; then
    echo "$name: status $status, and not the one line"
    echo "  $wanted"
    echo "but:"
    sed 's/^/  /' "$work/out"
    failures=$((failures + 1))
  else
    echo "$name: refused, as it must be"
  fi
done <<<"$cases"
[ "$failures" -eq 0 ]
