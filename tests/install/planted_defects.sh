#!/usr/bin/env bash
# Shows that each check of the release fails on the defect it is there for, one row of
# tests/install/planted_defects.txt a check: run on a copy of its input from the release with the
# defect planted in it, it must fail and print the row's line; on the input without the
# defect, made the same way, it must pass, so that the failure is the defect's. Each
# check runs as CI runs it: the script itself, or the step of tests/install/release_check.sh
# (tests/install/release_check_steps.sh).
#
#   planted_defects.sh RELEASE_DIR RELEASE_BUILDS
#
# RELEASE_DIR and RELEASE_BUILDS are as for tests/install/release_check.sh: a release and the
# folder where packaging/release.sh kept its builds.
set -euo pipefail
if [ $# -ne 2 ]; then
  echo "usage: $0 RELEASE_DIR RELEASE_BUILDS" >&2
  exit 2
fi
release=$(cd "$1" && pwd) builds=$(cd "$2" && pwd)
repo=$(cd "$(dirname "$0")/../.." && pwd)
cd "$repo"
export LC_ALL=C
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
. tests/targets/targets.sh
. tests/install/release_check_steps.sh
release_facts "$builds"
# The time of the commit the release was made of, as git archive wrote it into the source.
commit_time=$(tar -xzOf "$release/vornask-$version.tar.gz" "vornask-$version/packaging/source-date")
libdir=$(dirname "$(g++ -print-file-name=libc.so.6)")
clean=$work/clean planted=$work/planted
mkdir "$clean" "$planted"

# Stops where a defect could not be planted: FILE does not hold the LINE that planting it
# leaves.
planted_in() {
  grep -qxF -- "$2" "$1" || {
    echo "planted_defects: $1 holds no line \"$2\": the defect is not planted" >&2
    exit 1
  }
}

# Below, check_NAME clean|planted runs the check of the row NAME on its input without or
# with the defect, which is made ready beside it.

# The programs of the native build with the solver's -fno-math-errno, and without it.
check_libm() {
  sh tests/targets/c_library_only.sh readelf "$libdir" "$work/$1/vornask-quadratic"
}
cp "$builds/$native_target/vornask-quadratic" "$clean/"
mkdir "$work/libm"
tar -xzf "$release/vornask-$version.tar.gz" -C "$work/libm"
sed -i 's/^\(target_compile_options(vornask-solver-without-libm INTERFACE\) -fno-math-errno)$/\1)/' \
  "$work/libm/vornask-$version/CMakeLists.txt"
planted_in "$work/libm/vornask-$version/CMakeLists.txt" \
  'target_compile_options(vornask-solver-without-libm INTERFACE)'
cmake -S "$work/libm/vornask-$version" -B "$work/libm/build" -DCMAKE_BUILD_TYPE=Release \
  -DBUILD_TESTING=OFF >/dev/null
cmake --build "$work/libm/build" --target vornask-quadratic >/dev/null
cp "$work/libm/build/vornask-quadratic" "$planted/"

# The native build as released, and built from the source without -fstack-clash-protection.
check_stack_clash() {
  local build=$builds/$native_target
  [ "$1" = clean ] || build=$work/clash/build
  bash tests/install/hardening_check.sh "$native_target" "$build" "${programs[@]/#/$build/}"
}
mkdir "$work/clash"
tar -xzf "$release/vornask-$version.tar.gz" -C "$work/clash"
sed -i '/^  vornask_compile_flag(-fstack-clash-protection)$/d' "$work/clash/vornask-$version/cmake/flags.cmake"
if grep -q 'fstack-clash-protection' "$work/clash/vornask-$version/cmake/flags.cmake"; then
  echo "planted_defects: cmake/flags.cmake still asks for -fstack-clash-protection: the defect is not planted" >&2
  exit 1
fi
cmake -S "$work/clash/vornask-$version" -B "$work/clash/build" -DCMAKE_BUILD_TYPE=Release \
  -DBUILD_TESTING=OFF >/dev/null
cmake --build "$work/clash/build" >/dev/null

# The amd64 package unpacked and packed again, as it is, and with one more line in its
# description.
check_lintian_warning() {
  lintian_silent "$work/$1/vornask_${version}_amd64.deb"
}
dpkg-deb -R "$release/vornask_${version}_amd64.deb" "$work/deb"
dpkg-deb --root-owner-group -Zgzip -b "$work/deb" "$clean/vornask_${version}_amd64.deb" >/dev/null
long=" This line of the description runs on past the eighty columns that a terminal shows at once."
sed -i "/^Description:/a\\$long" "$work/deb/DEBIAN/control"
planted_in "$work/deb/DEBIAN/control" "$long"
dpkg-deb --root-owner-group -Zgzip -b "$work/deb" "$planted/vornask_${version}_amd64.deb" >/dev/null

# The static build's programs as the release holds them, and as they were built.
check_unstripped() {
  static_and_stripped "${programs[@]/#/$work/$1/static/}"
}
tar -xzf "$release/vornask-$version-linux-x86_64.tar.gz" -C "$work"
mv "$work/vornask-$version-linux-x86_64/bin" "$clean/static"
mkdir "$planted/static"
for name in "${programs[@]}"; do
  cp "$builds/$(targets release=tar)/$name" "$planted/static/"
done

# The Windows zip, its entries zipped again in the order of their names and in the reverse.
check_zip_order() {
  zip_in_order "$work/$1/vornask-$version-windows-x86_64.zip" "vornask-$version-windows-x86_64" \
    "${programs[@]}"
}
mkdir "$work/zip"
unzip -q "$release/vornask-$version-windows-x86_64.zip" -d "$work/zip"
(cd "$work/zip" && find . -type f -printf '%P\n' | sort | zip -X -D -q "$clean/windows.zip" -@)
(cd "$work/zip" && find . -type f -printf '%P\n' | sort -r | zip -X -D -q "$planted/windows.zip" -@)
mv "$clean/windows.zip" "$clean/vornask-$version-windows-x86_64.zip"
mv "$planted/windows.zip" "$planted/vornask-$version-windows-x86_64.zip"

# The source tarball, packed again as it is, and with the rule of cmake/source-date.cmake
# loosened to take the time of any checkout its folder is in.
check_time_inside_checkout() {
  source_time_inside_checkout "$work/$1/vornask-$version.tar.gz" "$commit_time" "$work/$1/inside"
}
check_time_rule_inside_checkout() {
  sh tests/install/source_date_check.sh cmake "$work/$1/source/vornask-$version"
}
for kind in clean planted; do
  mkdir "$work/$kind/source"
  tar -xzf "$release/vornask-$version.tar.gz" -C "$work/$kind/source"
done
rule=$planted/source/vornask-$version/cmake/source-date.cmake
sed -i 's/^\(      if(status EQUAL 0\) AND top STREQUAL real_source)$/\1)/' "$rule"
planted_in "$rule" '      if(status EQUAL 0)'
for kind in clean planted; do
  tar -C "$work/$kind/source" --sort=name -czf "$work/$kind/vornask-$version.tar.gz" \
    "vornask-$version"
done

# A clone whose release.sh has a line more, a comment, and one whose release.sh has not its
# refusal of a folder that holds a file. Both are changes not committed, which release.sh
# refuses after its refusal of the folder: so the clone without it writes nothing either.
check_non_empty_folder() {
  refuses_non_empty "$work/$1/clone" "$work/$1/full"
}
for kind in clean planted; do
  git clone -q "$repo" "$work/$kind/clone"
done
echo "# A line more." >>"$clean/clone/packaging/release.sh"
sed -i '/is not empty; nothing was written"$/d' "$planted/clone/packaging/release.sh"
if [ "$(git -C "$planted/clone" diff --numstat)" != $'0\t1\tpackaging/release.sh' ]; then
  echo "planted_defects: release.sh's refusal of a folder that holds a file is not taken out" >&2
  exit 1
fi

# Clones whose release.sh reads dpkg's list of foreign architectures from a pipe, which
# pipefail counts as no match where grep -q ends it early, and whose usage error exits
# with 1, not 2; beside each, a clone whose release.sh has a comment more. Both faults show
# only to a table that compares the whole of standard error and the very status: its rows
# for them run in each clone, committed as release_script_check.sh wants it.
check_whole_standard_error() {
  bash "$work/$1/pipe/tests/install/release_script_check.sh" "$builds" \
    "a foreign C library missing, its architecture added"
}
check_exact_status() {
  bash "$work/$1/usage/tests/install/release_script_check.sh" "$builds" "an empty DIR argument"
}
# clone_with CLONE OLD NEW: a clone of this tree whose release.sh has the line OLD as NEW,
# committed.
clone_with() {
  git clone -q "$repo" "$1"
  grep -qxF -- "$2" "$1/packaging/release.sh" || {
    echo "planted_defects: release.sh holds no line \"$2\": the defect is not planted" >&2
    exit 1
  }
  OLD=$2 NEW=$3 perl -0pi -e 's/^\Q$ENV{OLD}\E$/$ENV{NEW}/m' "$1/packaging/release.sh"
  planted_in "$1/packaging/release.sh" "$3"
  git -C "$1" -c user.name=planted -c user.email=planted@example.org commit -q -am planted
}
pipe_line='    grep -qx "$arch" <<<"$(dpkg --print-foreign-architectures)" || foreign+=("$arch")'
usage_line='  exit 2'
for kind in pipe usage; do
  line=${kind}_line
  clone_with "$clean/$kind" "${!line}" "${!line}  # A comment more."
done
clone_with "$planted/pipe" "$pipe_line" \
  '    dpkg --print-foreign-architectures | grep -qx "$arch" || foreign+=("$arch")'
clone_with "$planted/usage" "$usage_line" '  exit 1'

status=0
ran=()
while IFS='|' read -r name check defect line; do
  # The fields are separated by " | ".
  name=${name% } check=${check# } check=${check% } defect=${defect# } defect=${defect% }
  line=${line# }
  ran+=("check_$name")
  # Each check as its script runs it, stopping at the first command that fails.
  set +e
  (set -e; check_"$name" clean) >"$work/$name.clean" 2>&1
  outcome=$?
  set -e
  if [ "$outcome" -ne 0 ]; then
    cat "$work/$name.clean"
    echo "$name: $check fails (status $outcome) without the defect"
    status=1
    continue
  fi
  set +e
  (set -e; check_"$name" planted) >"$work/$name.planted" 2>&1
  outcome=$?
  set -e
  found=
  while IFS= read -r printed; do
    # shellcheck disable=SC2053 # the row's line is a pattern
    if [[ $printed == $line ]]; then
      found=$printed
      break
    fi
  done <"$work/$name.planted"
  if [ "$outcome" -ne 1 ] || [ -z "$found" ]; then
    cat "$work/$name.planted"
    echo "$name: $check, on $defect, ended with status $outcome, and did not print: $line"
    status=1
    continue
  fi
  echo "$name: $check passes without the defect, and fails with it ($defect): $found"
done < <(grep -v '^#' tests/install/planted_defects.txt | grep .)
# A row taken out of the table would leave its check untried.
rows=$(printf '%s\n' "${ran[@]}")
untried=$(declare -F | sed -n 's/^declare -f \(check_.*\)$/\1/p' | grep -vxF "$rows" || true)
if [ -n "$untried" ]; then
  echo "planted_defects: no row of tests/install/planted_defects.txt for:" $untried
  status=1
fi
exit $status
