#!/usr/bin/env bash
# Packages the source tarball of a release as a distribution does, with its own plain
# recipe rather than the project's cpack: the tarball unpacked outside any git checkout,
# tests/install/debian/ (control and rules: dh with CMake and all of Debian's hardening)
# as its debian/, with the project's copyright and a changelog entry of the tarball's
# version, built by dpkg-buildpackage -us -uc -b, without a network where it can be taken
# away. Its tests must pass in dh_auto_test with none skipped, blhc must find the
# distribution's flags in every compile and link, lintian --pedantic -I must be silent
# on the package, and the package must hold the programs, their manual pages, the
# copyright and the changelogs (upstream's and the distribution's), nothing else: no
# uninstall script. The same build, configured with -DVORNASK_UNINSTALL=ON, stages the
# uninstall script and its list too; and the package built again, later and in another
# folder, has the same bytes.
#
# Usage: bash tests/install/distribution_check.sh RELEASE_DIR
set -euo pipefail
release=$(cd "$1" && pwd)
for tool in dpkg-buildpackage dh blhc lintian; do
  command -v "$tool" >/dev/null || { echo "distribution_check: $tool is not installed" >&2; exit 1; }
done
tarball=$(find "$release" -maxdepth 1 -name 'vornask-[0-9]*.tar.gz' ! -name '*-linux-*' ! -name '*-windows-*')
[ -n "$tarball" ] && [ "$(wc -l <<<"$tarball")" -eq 1 ] ||
  { echo "$1 holds no one source tarball (vornask-VERSION.tar.gz)" >&2; exit 1; }
version=$(basename "$tarball" .tar.gz)
version=${version#vornask-}

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
if git -C "$work" rev-parse --git-dir >/dev/null 2>&1; then
  echo "distribution_check: $work is inside a git checkout" >&2
  exit 1
fi
# Without a network where this machine can take it away (as root): the tests need none.
offline=()
if unshare -n true 2>/dev/null; then
  offline=(unshare -n)
fi

# package FOLDER DEB_BUILD_OPTIONS: the tarball unpacked into FOLDER, with the recipe as
# its debian/, built there; the package and the log, build.log, land in FOLDER.
package() {
  mkdir "$1"
  tar -xzf "$tarball" -C "$1"
  local source=$1/vornask-$version
  cp -R "$source/tests/install/debian" "$source/debian"
  cp "$source/packaging/copyright" "$source/debian/copyright"
  # The distribution's first revision of the upstream version, on the upstream entry's
  # date.
  {
    echo "vornask ($version-1) unstable; urgency=medium"
    echo
    echo "  * Packaged from the source tarball of the release."
    echo
    grep -m 1 '^ -- ' "$source/packaging/changelog"
  } >"$source/debian/changelog"
  # Each compile's output kept together (make --output-sync): blhc looks for the compile
  # line of a "Building CXX object" line only a few lines further on, which jobs run at
  # once on many processors push apart.
  (cd "$source" && DEB_BUILD_OPTIONS=$2 MAKEFLAGS=--output-sync=target "${offline[@]}" \
    dpkg-buildpackage -us -uc -b) \
    >"$1/build.log" 2>&1 || { tail -n 60 "$1/build.log"; exit 1; }
}

echo "-- dpkg-buildpackage -us -uc -b of vornask-$version.tar.gz" \
  "(${offline[*]:-with the network: only root can take it away})"
start=$SECONDS
package "$work/first" "parallel=${VORNASK_JOBS:-$(nproc)}"
source=$work/first/vornask-$version
log=$work/first/build.log
echo "   built in $((SECONDS - start)) s; dh_auto_test: $(grep -m 1 'tests passed' "$log")"
if grep -q 'The following tests did not run' "$log"; then
  sed -n '/The following tests did not run/,/^$/p' "$log"
  exit 1
fi
grep -q '^ *dh_auto_test' "$log" || { echo "dh_auto_test did not run"; exit 1; }

failed=0
echo "-- blhc --all on the build log"
blhc --all "$log" >"$work/blhc" 2>&1 || true
if [ -s "$work/blhc" ]; then
  cat "$work/blhc"
  failed=1
fi
deb=$(echo "$work"/first/vornask_"$version"-1_*.deb)
# Its one changelog entry would close the bug that announces a new package in Debian,
# were it uploaded there; this recipe is not, so that one tag is left out.
echo "-- lintian --pedantic -I on $(basename "$deb")"
if ! lintian --pedantic -I --suppress-tags initial-upload-closes-no-bugs "$deb" >"$work/lintian" \
  2>/dev/null || [ -s "$work/lintian" ]; then
  echo "lintian fails or finds something:"
  cat "$work/lintian"
  failed=1
fi

echo "-- dpkg-deb -c $(basename "$deb")"
dpkg-deb -c "$deb" | tee "$work/contents" | sed 's/^/   /'
. "$source/tests/targets/targets.sh"
build=$(echo "$source"/obj-*)
{
  for name in $(built_programs "$build"); do
    echo "./usr/bin/$name"
    echo "./usr/share/man/man1/$name.1.gz"
  done
  printf './usr/share/doc/vornask/%s\n' copyright changelog.gz changelog.Debian.gz
} | sort >"$work/expected"
grep -v '^d' "$work/contents" | awk '{ print $6 }' | sort >"$work/files"
if ! diff "$work/expected" "$work/files" >"$work/diff"; then
  echo "the package's files differ from the programs, their pages, the copyright and the changelogs"
  echo "(< missing, > not expected):"
  cat "$work/diff"
  failed=1
fi

echo "-- the same build with -DVORNASK_UNINSTALL=ON, staged under DESTDIR"
cmake -S "$source" -B "$build" -DVORNASK_UNINSTALL=ON >/dev/null
DESTDIR=$work/staged cmake --install "$build" >/dev/null
listed=$work/staged/usr/share/vornask/installed-files
if [ -f "$work/staged/usr/share/vornask/uninstall.cmake" ] && [ -f "$listed" ]; then
  if (cd "$work/staged/usr" && find . ! -type d | sed 's|^\./||' | sort) | diff "$listed" -; then
    echo "   the uninstall script and its list of the $(wc -l <"$listed") files staged"
  else
    echo "the staged list of installed files is not what was staged"
    failed=1
  fi
else
  echo "no uninstall script and list in the install staged with -DVORNASK_UNINSTALL=ON"
  failed=1
fi

# Built again later, from a folder of another name and length, without the tests: the
# same bytes, since no time or path of the build goes into the package.
echo "-- built again, elsewhere and later"
package "$work/second-build" "nocheck parallel=${VORNASK_JOBS:-$(nproc)}"
again=$(echo "$work"/second-build/vornask_"$version"-1_*.deb)
# Without the tests (nocheck: the recipe configures with -DBUILD_TESTING=OFF) no file of
# tests/ is compiled, as the first build compiled them.
tests_compiled='Building CXX object .*tests/'
if ! grep -q "$tests_compiled" "$log" || grep "$tests_compiled" "$work/second-build/build.log"; then
  echo "the build with nocheck compiles files of the tests, or the first build none"
  failed=1
else
  echo "   nocheck compiles no file of the tests"
fi
if cmp "$deb" "$again"; then
  echo "   the same bytes: $(sha256sum <"$deb" | cut -c1-64)"
else
  echo "the package built again differs from the first"
  failed=1
fi
[ "$failed" -eq 0 ] || exit 1
echo "distribution_check: passed"
