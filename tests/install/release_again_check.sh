#!/bin/sh
# The commit that tests/install/release_again.sh builds the release again from, for each
# kind of release commit, one row a case: its name, then the commit's own changes (a
# command run in the repository before the commit, or nothing) and git commit's options.
# The clone's commit must hold the same tree and commit time, with an author time 400 days
# older. Then its arguments that it refuses, one row a case: each must stop it with status
# 2 and its usage, and nothing else, on standard error. Skips (status 77) without git.
#
#   release_again_check.sh
set -eu
command -v git >/dev/null || { echo "git is not here: skipped"; exit 77; }
again_script=$(cd "$(dirname "$0")" && pwd)/release_again.sh
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

failures=0
trim() { printf '%s' "$1" | sed 's/^ *//; s/ *$//'; }
while IFS='|' read -r name change options; do
  case $name in '' | '#'*) continue ;; esac
  name=$(trim "$name") change=$(trim "$change") options=$(trim "$options")
  repo=$work/$name/repo
  mkdir -p "$repo"
  (
    cd "$repo"
    git init -q
    git config user.name "A Releaser" && git config user.email releaser@example.org
    echo 1.0.0 >version && git add version && git commit -q -m "Release 1.0.0"
    eval "$change"
    # shellcheck disable=SC2086
    GIT_AUTHOR_DATE="@1700000000 +0000" GIT_COMMITTER_DATE="@1700000000 +0000" \
      git commit -q $options -m "Release 1.0.1"
  )
  if ! ids=$(bash "$again_script" --clone "$repo" "$work/$name/clone" 2>&1); then
    echo "$name: release_again.sh --clone failed: $ids"
    failures=$((failures + 1))
    continue
  fi
  clone=$work/$name/clone
  got="$(git -C "$clone" log -1 --format='%T %ct %at')"
  expected="$(git -C "$repo" log -1 --format='%T %ct') $((1700000000 - 86400 * 400))"
  if [ "$got" != "$expected" ] || [ "$(echo "$ids" | cut -d' ' -f2)" != "$(git -C "$clone" rev-parse HEAD)" ]; then
    echo "$name: the clone's commit has tree, commit and author time \"$got\", not \"$expected\""
    failures=$((failures + 1))
    continue
  fi
  echo "ok  $name"
done <<'ROWS'
# name | the commit's changes | git commit's options
with_changes | echo 1.0.1 >version && git add version |
empty | | --allow-empty
ROWS

usage="usage: $again_script RELEASE_DIR
       $again_script --clone REPOSITORY CLONE"
while IFS='|' read -r name arguments; do
  case $name in '' | '#'*) continue ;; esac
  name=$(trim "$name") arguments=$(trim "$arguments")
  status=0
  # shellcheck disable=SC2086
  (cd "$work" && bash "$again_script" $arguments >"$work/out" 2>"$work/err") || status=$?
  if [ "$status" -ne 2 ] || [ "$(cat "$work/err")" != "$usage" ] || [ -s "$work/out" ]; then
    echo "$name: release_again.sh $arguments ended with status $status, standard error:"
    cat "$work/err"
    echo "(and standard output: $(cat "$work/out")), not with status 2 and its usage"
    failures=$((failures + 1))
    continue
  fi
  echo "ok  $name"
done <<'ROWS'
# name | the arguments, split on blanks
no_arguments |
two_release_folders | one two
clone_alone | --clone
clone_with_one_argument | --clone repository
clone_with_three_arguments | --clone repository clone more
ROWS
[ "$failures" -eq 0 ]
