#!/bin/sh
# The time a package's files carry, as cmake/source-date.cmake finds it for a source
# folder, one row a case: a work tree, the same through a symbolic link, a source tarball
# outside any checkout and inside another one, a folder that gives no time, and
# SOURCE_DATE_EPOCH over each. Each row's folder lies outside any checkout, in a temporary
# folder; the script prints nothing on standard error in any of them. Then the project's
# own source tarball, configured outside any checkout, prints nothing on standard error
# and gives its commit's time.
#
#   source_date_check.sh CMAKE SOURCE
set -u
cmake=$1 source=$2
if ! command -v git >/dev/null; then
  echo "skipped: git is not installed"
  exit 77
fi
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
failed=0

# A repository of its own, whose commit has an author time and a later commit time.
author=1000000000 committer=1100000000
export GIT_CONFIG_NOSYSTEM=1 HOME="$work/home"
mkdir -p "$HOME" "$work/repo/packaging"
(
  cd "$work/repo" &&
    git init -q &&
    printf '%s\n' '/packaging/source-date export-subst' >.gitattributes &&
    printf '%s\n' '$Format:%ct$' >packaging/source-date &&
    git add -A &&
    GIT_AUTHOR_DATE="@$author +0000" GIT_COMMITTER_DATE="@$committer +0000" \
      git -c user.name=t -c user.email=t@example.org commit -q -m one
) || exit 1
ln -s "$work/repo" "$work/link"
mkdir "$work/tarball" "$work/unfilled"
git -C "$work/repo" archive HEAD | tar -x -C "$work/tarball"
# Another tarball, of a later commit, unpacked inside the checkout.
cp -R "$work/tarball" "$work/repo/inside"
echo 1300000000 >"$work/repo/inside/packaging/source-date"
cp "$work/repo/packaging/source-date" "$work/unfilled/"
mkdir "$work/unfilled/packaging" && mv "$work/unfilled/source-date" "$work/unfilled/packaging/"

# row NAME FOLDER SOURCE_DATE_EPOCH EXPECTED
row() {
  if [ -n "$3" ]; then
    got=$(SOURCE_DATE_EPOCH=$3 "$cmake" -DSOURCE="$2" -P "$source/cmake/source-date.cmake" 2>"$work/err")
  else
    got=$(env -u SOURCE_DATE_EPOCH "$cmake" -DSOURCE="$2" -P "$source/cmake/source-date.cmake" 2>"$work/err")
  fi
  if [ "$got" != "$4" ] || [ -s "$work/err" ]; then
    echo "$1: the time is \"$got\", not \"$4\"; standard error: $(cat "$work/err")"
    failed=1
  fi
}
row work_tree_commit_time "$work/repo" "" $committer
row work_tree_through_a_link "$work/link" "" $committer
row tarball_outside_any_checkout "$work/tarball" "" $committer
row tarball_inside_another_checkout "$work/repo/inside" "" 1300000000
row no_time_anywhere "$work/unfilled" "" ""
row environment_over_the_work_tree "$work/repo" 1200000000 1200000000
row environment_over_the_tarball "$work/tarball" 1200000000 1200000000

# The project's own tarball, configured outside any checkout.
if git -C "$source" rev-parse --verify -q HEAD >/dev/null 2>&1; then
  commit_time=$(git -C "$source" log -1 --format=%ct)
  mkdir "$work/own"
  git -C "$source" archive HEAD | tar -x -C "$work/own"
  env -u SOURCE_DATE_EPOCH "$cmake" -S "$work/own" -B "$work/own-build" -DBUILD_TESTING=OFF \
    >/dev/null 2>"$work/err"
  epoch=$(sed -n 's/.*set(ENV{SOURCE_DATE_EPOCH} "\([0-9]*\)").*/\1/p' "$work/own-build/cpack-options.cmake")
  if [ -s "$work/err" ] || [ "$epoch" != "$commit_time" ]; then
    echo "own_tarball: configured with the time \"$epoch\", not \"$commit_time\"; standard error:"
    cat "$work/err"
    failed=1
  fi
else
  echo "not tried: the project's own tarball, since $source is not a git work tree"
fi
exit $failed
