#!/usr/bin/env bash
# The job count of the scripts, one row a case: jobs_here of tests/targets/targets.sh with
# VORNASK_JOBS as the row sets it (or unset) must give the jobs that README promises, as
# many as there are processors here unless VORNASK_JOBS says fewer; and no other script
# counts the processors itself, so that every one of them takes its jobs from there.
#
#   jobs_check.sh
set -euo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
processors=$(nproc)
failures=0
while IFS='|' read -r name setting expected; do
  case $name in '' | '#'*) continue ;; esac
  name=$(echo $name) setting=$(echo $setting) expected=$(echo $expected)
  expected=${expected//PROCESSORS/$processors}
  if [ "$setting" = unset ]; then
    got=$(env -u VORNASK_JOBS bash -c '. "$1/tests/targets/targets.sh" && jobs_here' sh "$root")
  else
    got=$(env "VORNASK_JOBS=${setting#VORNASK_JOBS=}" bash -c '. "$1/tests/targets/targets.sh" && jobs_here' sh "$root")
  fi
  if [ "$got" != "$expected" ]; then
    echo "$name: jobs_here gives \"$got\" with $setting, not \"$expected\""
    failures=$((failures + 1))
  else
    echo "ok  $name"
  fi
done <<'ROWS'
# name | VORNASK_JOBS (or unset) | the jobs
the_processors_by_default | unset | PROCESSORS
fewer_where_set | VORNASK_JOBS=2 | 2
one_where_set | VORNASK_JOBS=1 | 1
the_processors_where_empty | VORNASK_JOBS= | PROCESSORS
ROWS

# The scripts of the project (CI's, the release's and the tests'), but the one place.
counting=$(find "$root/.ci" "$root/packaging" "$root/tests" -type f \( -name '*.sh' -o -name run \) \
  ! -path "$root/tests/targets/targets.sh" ! -path "$root/tests/targets/jobs_check.sh" \
  -exec grep -l 'nproc' {} + 2>/dev/null || true)
if [ -n "$counting" ]; then
  echo "these scripts count the processors themselves instead of taking jobs_here" \
    "(tests/targets/targets.sh):"
  echo "$counting"
  failures=$((failures + 1))
else
  echo "ok  no_script_counts_the_processors_itself"
fi
[ "$failures" -eq 0 ]
