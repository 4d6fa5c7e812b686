#!/usr/bin/env bash
# Packages the source tarball of a release as a distribution does, with its own plain
# recipe rather than the project's cpack, where a distribution's build daemon builds: in a
# Debian root of this machine's release that holds build-essential (debootstrap
# --variant=buildd) and nothing else but what the recipe's Build-Depends bring, so that a
# package that the build or its tests need and the recipe leaves out fails the build. The
# tarball is unpacked there, outside any git checkout, with tests/install/debian/ (control
# and rules: dh with CMake and all of Debian's hardening) as its debian/, the project's
# copyright and a changelog entry of the tarball's version, and built by
# dpkg-buildpackage -us -uc -b without a network. Its tests must pass in dh_auto_test with
# none skipped, blhc must find the distribution's flags in every compile and link,
# lintian --pedantic -I must be silent on the package, and the package must hold the
# programs, their manual pages, the copyright and the changelogs (upstream's and the
# distribution's), nothing else: no uninstall script. The same build, configured with
# -DVORNASK_UNINSTALL=ON, stages the uninstall script and its list too; and the package
# built again, later, from another folder, in a root of its own with the nocheck profile
# (so without the tests' Build-Depends), has the same bytes.
#
# Usage: bash tests/install/distribution_check.sh RELEASE_DIR
# It needs root (to bootstrap the root and enter it, in a mount namespace of its own with
# fresh /proc and /dev/pts mounts and nothing of the host's /dev), debootstrap and the
# Debian mirror of this machine's apt sources. With VORNASK_DEBIAN_ROOTS set to a folder,
# the bootstrapped root is kept there as a tarball (buildd-SUITE.tar) and taken from there
# the next time; otherwise it is bootstrapped anew. The builds take the job count of
# tests/targets/targets.sh (jobs_here: VORNASK_JOBS, or the processors here).
set -euo pipefail
release=$(cd "$1" && pwd)
repo=$(cd "$(dirname "$0")/../.." && pwd)
. "$repo/tests/targets/targets.sh"
. "$repo/tests/install/debian_root.sh"
fail() {
  echo "distribution_check: $*" >&2
  exit 1
}
[ "$(id -u)" -eq 0 ] || fail "it needs root to bootstrap a build root and enter it"
for tool in debootstrap unshare blhc lintian; do
  command -v "$tool" >/dev/null || fail "$tool is not installed"
done
suite=$(debian_suite)
[ -n "$suite" ] || fail "this machine's /etc/os-release names no release"
mirror=$(debian_mirror "$suite")
[ -n "$mirror" ] || fail "this machine's apt sources name no mirror for $suite"
tarball=$(find "$release" -maxdepth 1 -name 'vornask-[0-9]*.tar.gz' ! -name '*-linux-*' ! -name '*-windows-*')
[ -n "$tarball" ] && [ "$(wc -l <<<"$tarball")" -eq 1 ] ||
  { echo "$1 holds no one source tarball (vornask-VERSION.tar.gz)" >&2; exit 1; }
version=$(basename "$tarball" .tar.gz)
version=${version#vornask-}
jobs=$(jobs_here)

work=$(mktemp -d /var/tmp/vornask-distribution-XXXXXX)
# The mounts live in the namespace of each build's unshare and end with it; the roots are
# removed only once nothing is mounted in them, and never across a file system's edge.
trap 'if ! grep -q " $work[/ ]" /proc/mounts; then rm -rf --one-file-system "$work"; fi' EXIT

# The build daemon's root, bootstrapped once and kept as a tarball.
roots=${VORNASK_DEBIAN_ROOTS:-$work}
mkdir -p "$roots"
image=$roots/buildd-$suite.tar
if [ ! -f "$image" ]; then
  echo "-- bootstrapping Debian $suite (buildd) from $mirror"
  start=$SECONDS
  mkdir "$work/bootstrap"
  debian_bootstrap buildd "$suite" "$work/bootstrap" "$mirror"
  rm -f "$work"/bootstrap/var/cache/apt/archives/*.deb
  tar -C "$work/bootstrap" -cf "$image.part" .
  mv "$image.part" "$image"
  rm -rf --one-file-system "$work/bootstrap"
  echo "   in $((SECONDS - start)) s, kept as $image"
fi

# package ROOT DIR PROFILES DEB_BUILD_OPTIONS: a fresh root in the folder ROOT, the tarball
# unpacked in its folder DIR with the recipe as its debian/, the recipe's Build-Depends for
# the build profiles PROFILES installed there (apt-get build-dep) and nothing else, and the
# package built there without a network; the package and the log, build.log, land in
# ROOT/DIR. Built with the tests (no profile), the build is configured again with
# -DVORNASK_UNINSTALL=ON and staged under ROOT/staged.
package() {
  local root=$1 dir=$2 profiles=$3 options=$4
  mkdir "$root"
  tar -C "$root" -xf "$image"
  mkdir -p "$root$dir"
  tar -xzf "$tarball" -C "$root$dir"
  local source=$root$dir/vornask-$version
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
  cp /etc/resolv.conf "$root/etc/resolv.conf"
  local staged=
  [ -n "$profiles" ] || staged=yes
  # Each compile's output kept together (make --output-sync): blhc looks for the compile
  # line of a "Building CXX object" line only a few lines further on, which jobs run at
  # once on many processors push apart.
  cat >"$root/build.sh" <<SCRIPT
set -e
export PATH=/usr/sbin:/usr/bin:/sbin:/bin DEBIAN_FRONTEND=noninteractive LC_ALL=C.UTF-8
apt=(apt-get -q -y -o Acquire::Queue-Mode=access)
"\${apt[@]}" update >/apt.log 2>&1 &&
  "\${apt[@]}" --no-install-recommends build-dep ${profiles:+-P $profiles} $dir/vornask-$version \
    >>/apt.log 2>&1 || { tail -n 20 /apt.log; exit 1; }
cd $dir/vornask-$version
DEB_BUILD_OPTIONS="$options" DEB_BUILD_PROFILES="$profiles" MAKEFLAGS=--output-sync=target \
  unshare -n dpkg-buildpackage -us -uc -b >$dir/build.log 2>&1 || { tail -n 60 $dir/build.log; exit 1; }
if [ -n "$staged" ]; then
  cmake -S . -B obj-* -DVORNASK_UNINSTALL=ON >/dev/null
  DESTDIR=/staged cmake --install obj-* >/dev/null
fi
SCRIPT
  # shellcheck disable=SC2016
  unshare -m sh -c 'set -e
    mount --make-rprivate /
    mount -t proc proc "$1/proc"
    mount -t devpts -o newinstance,ptmxmode=0666,mode=0620 devpts "$1/dev/pts"
    ln -sf pts/ptmx "$1/dev/ptmx"
    exec chroot "$1" env -i bash /build.sh' sh "$root"
}

echo "-- dpkg-buildpackage -us -uc -b of vornask-$version.tar.gz in a Debian $suite root" \
  "of build-essential and the Build-Depends, without a network"
start=$SECONDS
package "$work/first" /build "" "parallel=$jobs"
source=$work/first/build/vornask-$version
log=$work/first/build/build.log
echo "   built in $((SECONDS - start)) s; dh_auto_test: $(grep -m 1 'tests passed' "$log")"
if grep -q 'The following tests did not run' "$log"; then
  sed -n '/The following tests did not run/,/^$/p' "$log"
  exit 1
fi
grep -q '^ *dh_auto_test' "$log" || { echo "dh_auto_test did not run"; exit 1; }

failed=0
# A package that the build root gets only as another's dependency (debhelper brings man-db)
# may not be there in another release of the distribution: each package of README's
# install line, which the build and its tests need, is in the build daemon's root as it
# was bootstrapped (build-essential) or named by the recipe itself. But ninja-build, the
# generator of README's presets only: the recipe builds with CMake's default, make.
echo "-- README's packages in the build root or the recipe's Build-Depends"
tar -xOf "$image" ./var/lib/dpkg/status |
  awk '/^Package: / { name = $2 } /^Status: .* installed$/ { print name }' | sort >"$work/base"
sed -n '/^Build-Depends:/,/^[A-Z]/p' "$source/debian/control" | sed '$d; s/^Build-Depends://' |
  tr ',' '\n' | awk 'NF { print $1 }' | sort >"$work/declared"
line=$(grep -m 1 '^apt-get update && apt-get install' "$source/README.md" || true)
[ -n "$line" ] || fail "README has no line \"apt-get update && apt-get install ...\" of the packages to build and test"
checked=0
for name in ${line##*install -y}; do
  [ "$name" != ninja-build ] || continue
  checked=$((checked + 1))
  if ! grep -qx -- "$name" "$work/base" "$work/declared"; then
    echo "README's $name is neither in the build root (build-essential) nor among the Build-Depends" \
      "of tests/install/debian/control: add it there"
    failed=1
  fi
done
[ "$failed" -ne 0 ] || echo "   $checked packages, each there"

echo "-- blhc --all on the build log"
blhc --all "$log" >"$work/blhc" 2>&1 || true
if [ -s "$work/blhc" ]; then
  cat "$work/blhc"
  failed=1
fi
deb=$(echo "$work"/first/build/vornask_"$version"-1_*.deb)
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
staged=$work/first/staged
listed=$staged/usr/share/vornask/installed-files
if [ -f "$staged/usr/share/vornask/uninstall.cmake" ] && [ -f "$listed" ]; then
  if (cd "$staged/usr" && find . ! -type d | sed 's|^\./||' | sort) | diff "$listed" -; then
    echo "   the uninstall script and its list of the $(wc -l <"$listed") files staged"
  else
    echo "the staged list of installed files is not what was staged"
    failed=1
  fi
else
  echo "no uninstall script and list in the install staged with -DVORNASK_UNINSTALL=ON"
  failed=1
fi

# Built again later, from a folder of another name and length, without the tests (and so
# without their Build-Depends): the same bytes, since no time or path of the build goes
# into the package.
echo "-- built again, elsewhere and later, with the nocheck profile"
package "$work/second" /usr/src/packaged-again nocheck "nocheck parallel=$jobs"
again=$(echo "$work"/second/usr/src/packaged-again/vornask_"$version"-1_*.deb)
# Without the tests (nocheck: the recipe configures with -DBUILD_TESTING=OFF) no file of
# tests/ is compiled, as the first build compiled them.
tests_compiled='Building CXX object .*tests/'
if ! grep -q "$tests_compiled" "$log" ||
  grep "$tests_compiled" "$work/second/usr/src/packaged-again/build.log"; then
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
