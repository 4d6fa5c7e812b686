#!/bin/sh
# The commit that tests/install/release_again.sh builds the release again from, for each
# kind of release commit, one row a case: its name, then the commit's own changes (a
# command run in the repository before the commit, or nothing) and git commit's options.
# The clone's commit must hold the same tree and commit time, with an author time 400 days
# older. Skips (status 77) without git.
#
#   release_again_check.sh
set -eu
command -v git >/dev/null || { echo "git is not here: skipped"; exit 77; }
again_script=$(cd "$(dirname "$0")" && pwd)/release_again.sh
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

failures=0
while IFS='|' read -r name change options; do
  case $name in '' | '#'*) continue ;; esac
  trim() { printf '%s' "$1" | sed 's/^ *//; s/ *$//'; }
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
[ "$failures" -eq 0 ]
