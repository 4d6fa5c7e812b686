#!/usr/bin/env bash
# Builds the release of the committed tree into DIR, which must not exist or be empty:
#   vornask-VERSION.tar.gz                   the source (git archive of HEAD)
#   vornask_VERSION_ARCH.deb                 a Debian package for each target that
#                                            cmake/targets.txt releases as a deb: amd64,
#                                            arm64, i386 and armhf
#   vornask-VERSION-linux-x86_64.tar.gz      x86-64 Linux programs linked statically (musl)
#   vornask-VERSION-windows-x86_64.zip       64-bit Windows programs (MinGW-w64)
#   SHA256SUMS                               the sums of all of them, for sha256sum -c
# VERSION is the one of project(VERSION) in CMakeLists.txt, and packaging/changelog must
# start with its entry. Every time in every file is the last commit's, so that two runs
# on one commit, wherever and whenever they run, give the same bytes. Which files there
# are follows from the table alone, never from what this machine has installed.
#
#   bash packaging/release.sh DIR
#
# It installs nothing: where this machine (Debian on amd64) lacks a compiler or a foreign
# architecture's C library, it says how to install them and stops. Each file is written
# under a temporary name (.NAME.part) and renamed once it is complete.
#
# With VORNASK_RELEASE_BUILDS set to a folder (a relative one, like a relative DIR, from
# the folder this is started in), the build folders are kept there, one for each released
# target by its name in cmake/targets.txt (x86_64-linux-gnu for the native one), for
# checks that run against them; otherwise they are made in a temporary folder and removed.
set -euo pipefail
umask 022
export LC_ALL=C TZ=UTC

fail() {
  echo "release.sh: $1" >&2
  exit 1
}
if [ $# -ne 1 ] || [ -z "$1" ]; then
  echo "usage: bash packaging/release.sh DIR" >&2
  exit 2
fi
# DIR and VORNASK_RELEASE_BUILDS are taken from the folder this was started in.
out=$1
case $out in /*) ;; *) out=$PWD/$out ;; esac
builds=${VORNASK_RELEASE_BUILDS:-}
case $builds in /* | '') ;; *) builds=$PWD/$builds ;; esac
repo=$(cd "$(dirname "$0")/.." && pwd -P)
cd "$repo"

# Nothing is written unless every check here passes.
if [ -e "$out" ] || [ -L "$out" ]; then
  [ -d "$out" ] || fail "$out is not a folder; nothing was written"
  [ -z "$(ls -A "$out")" ] || fail "$out is not empty; nothing was written"
fi
[ "$(dpkg --print-architecture 2>/dev/null)" = amd64 ] ||
  fail "a release is built on Debian (or a derivative) for amd64"

. "$repo/tests/targets/targets.sh"
host=$(dpkg --print-architecture)
mapfile -t released < <(targets release=deb; targets release=tar; targets release=zip)
native=
for target in $(targets release=deb); do
  [ "$(target_field "$target" debian)" = "$host" ] && native=$target
done
[ -n "$native" ] || fail "cmake/targets.txt releases no package for $host"

# What the builds need: a command and the package that brings it, each released target's
# compiler among them (file for cpack, which finds with it the programs that
# dpkg-shlibdeps reads), and the C libraries of the foreign architectures, whose packages
# dpkg-shlibdeps reads for each Depends line.
missing=()
while read -r command package; do
  command -v "$command" >/dev/null || missing+=("$package")
done <<LIST
git git
make make
cmake cmake
gzip gzip
dpkg-shlibdeps dpkg-dev
file file
man man-db
col bsdextrautils
zip zip
$(for target in "${released[@]}"; do
  echo "$(target_field "$target" compiler) $(target_field "$target" packages | cut -d, -f1)"
done)
LIST
foreign=()
for target in $(targets release=deb); do
  arch=$(target_field "$target" debian)
  [ "$arch" != "$host" ] || continue
  status=$(dpkg-query -W -f '${db:Status-Status}' "libc6:$arch" 2>/dev/null || true)
  if [ "$status" != installed ]; then
    missing+=("libc6:$arch")
    # The whole list is read first: dpkg writes it a line at a time, and a grep -q that
    # stops at the first match could end it by SIGPIPE, which pipefail counts as no match.
    grep -qx "$arch" <<<"$(dpkg --print-foreign-architectures)" || foreign+=("$arch")
  fi
done
if ((${#missing[@]})); then
  {
    echo "release.sh: this machine lacks ${missing[*]}; as root, install with:"
    for arch in "${foreign[@]}"; do
      echo "  dpkg --add-architecture $arch"
    done
    echo "  apt-get update"
    echo "  apt-get install ${missing[*]}"
  } >&2
  exit 1
fi

top=$(git rev-parse --show-toplevel 2>/dev/null) || fail "$repo is not a git work tree"
[ "$(cd "$top" && pwd -P)" = "$repo" ] || fail "$repo is not the top of its git work tree"
changes=$(git status --porcelain)
if [ -n "$changes" ]; then
  fail "the work tree has changes, and a release is built from commits only; commit or stash
them first (nothing was written):
$changes"
fi

# Every build step, every archive and every package takes its times from here.
SOURCE_DATE_EPOCH=$(git log -1 --format=%ct)
export SOURCE_DATE_EPOCH
# Its builds take as many jobs as there are processors here, or VORNASK_JOBS.
export CMAKE_BUILD_PARALLEL_LEVEL=${CMAKE_BUILD_PARALLEL_LEVEL:-$(jobs_here)}

work=$(mktemp -d)
cleanup() {
  rm -rf "$work"
  if [ -d "$out" ]; then
    find "$out" -maxdepth 1 -name '.*.part' -delete
  fi
}
trap cleanup EXIT
if [ -n "$builds" ]; then
  mkdir -p "$builds"
  builds=$(cd "$builds" && pwd -P)
else
  builds=$work/builds
fi

# Configures and builds one target into its folder under $builds: the native one, or the
# one a toolchain file of cmake/toolchains/ names. Output goes to a log, shown on failure.
build() {
  local target=$1 toolchain=()
  [ "$target" = "$native" ] || toolchain=(--toolchain "cmake/toolchains/$target.cmake")
  echo "-- building for $target"
  if ! {
    cmake -S . -B "$builds/$target" "${toolchain[@]}" -DCMAKE_BUILD_TYPE=Release \
      -DBUILD_TESTING=OFF -DVORNASK_WERROR=ON && cmake --build "$builds/$target"
  } >"$work/$target.log" 2>&1; then
    # CMake's own message where it stopped, or the end of the compiler's output.
    if grep -q '^CMake Error' "$work/$target.log"; then
      sed -n '/^CMake Error/,$p' "$work/$target.log" | grep -v '^See also' >&2
    else
      tail -n 30 "$work/$target.log" >&2
    fi
    fail "the build for $target failed; nothing was written"
  fi
}

# Copies a finished file into DIR under a temporary name, then gives it its own.
publish() {
  local file=$1 name=$2
  cp "$file" "$out/.$name.part"
  mv "$out/.$name.part" "$out/$name"
}

# Packs the folder FOLDER of $work/stage as a gzipped tar file.
pack_tar() {
  local folder=$1 file=$2
  tar -C "$work/stage" --sort=name --owner=0 --group=0 --numeric-owner \
    --mtime="@$SOURCE_DATE_EPOCH" --format=gnu -cf - "$folder" | gzip -9n >"$file"
}

# The native build checks, as it configures, that the changelog starts with the entry for
# this version.
build "$native"
version=$(sed -n 's/^CMAKE_PROJECT_VERSION:STATIC=//p' "$builds/$native/CMakeCache.txt")
[ -n "$version" ] || fail "the native build names no project version"
for target in "${released[@]}"; do
  [ "$target" = "$native" ] || build "$target"
done
mapfile -t programs < <(built_programs "$builds/$native")
mkdir -p "$out" "$work/stage"

echo "-- the source"
git archive --format=tar --prefix="vornask-$version/" HEAD | gzip -9n >"$work/source.tar.gz"
publish "$work/source.tar.gz" "vornask-$version.tar.gz"

echo "-- the Debian packages"
libc6_alone='^libc6 \(>= [0-9]+\.[0-9]+\)$'
for target in $(targets release=deb); do
  arch=$(target_field "$target" debian)
  name=vornask_${version}_$arch.deb
  rm -rf "$work/deb"
  (cd "$builds/$target" && cpack -G DEB -B "$work/deb") >"$work/cpack.log" 2>&1 || {
    cat "$work/cpack.log" >&2
    fail "cpack failed for $target"
  }
  [ -f "$work/deb/$name" ] || fail "cpack wrote no $name for $target"
  label=$(dpkg-deb -f "$work/deb/$name" Architecture)
  [ "$label" = "$arch" ] || fail "$name is labelled for $label, not for $arch"
  # The package runs only where its architecture's C library is: a Depends line that
  # names anything else (libc6-i386, for a search that fell back to /lib32) is wrong.
  depends=$(dpkg-deb -f "$work/deb/$name" Depends)
  [[ "$depends" =~ $libc6_alone ]] ||
    fail "$name would depend on \"$depends\", not on libc6 (>= X.Y) alone"
  publish "$work/deb/$name" "$name"
done

# The files of an install of one build, stripped, in $work/install-TARGET.
install_stripped() {
  cmake --install "$builds/$1" --prefix "$work/install-$1" --strip >/dev/null
}

echo "-- the static build for x86-64 Linux"
target=$(targets release=tar)
install_stripped "$target"
folder=vornask-$version-linux-x86_64
mkdir -p "$work/stage/$folder/share/man"
cp -R "$work/install-$target/bin" "$work/stage/$folder/"
cp -R "$work/install-$target/share/man/man1" "$work/stage/$folder/share/man/"
cp README.md LICENSE "$work/stage/$folder/"
chmod -R u=rwX,go=rX "$work/stage/$folder"
pack_tar "$folder" "$work/static.tar.gz"
publish "$work/static.tar.gz" "$folder.tar.gz"

echo "-- the zip for 64-bit Windows"
target=$(targets release=zip)
install_stripped "$target"
folder=vornask-$version-windows-x86_64
mkdir -p "$work/stage/$folder"
cp "$work/install-$target/bin/"*.exe "$work/stage/$folder/"
# Text with Windows line ends: README, the licence and each manual page as man shows it.
for file in README.md LICENSE; do
  sed 's/\r*$/\r/' "$file" >"$work/stage/$folder/$file"
done
for name in "${programs[@]}"; do
  page=${name#vornask-}/$name.1
  env -i PATH="$PATH" MANWIDTH=80 LC_ALL=C man -l "$page" 2>/dev/null | col -bx |
    sed 's/\r*$/\r/' >"$work/stage/$folder/$name.txt"
  [ -s "$work/stage/$folder/$name.txt" ] || fail "man rendered nothing for $page"
done
chmod -R u=rwX,go=rX "$work/stage/$folder"
find "$work/stage/$folder" -exec touch -h -d "@$SOURCE_DATE_EPOCH" {} +
# zip keeps local times: with TZ=UTC those of SOURCE_DATE_EPOCH. No folder entries and no
# extra fields (owners, further times), the entries in the order of their names.
(cd "$work/stage" && find "$folder" -type f | sort | zip -X -D -9 -q "$work/windows.zip" -@)
publish "$work/windows.zip" "$folder.zip"

echo "-- SHA256SUMS"
(cd "$out" && find . -maxdepth 1 -type f ! -name '.*' ! -name SHA256SUMS -printf '%P\n' | sort |
  xargs -d '\n' sha256sum --) >"$work/SHA256SUMS"
publish "$work/SHA256SUMS" SHA256SUMS

echo "release.sh: vornask $version in $out:"
(cd "$out" && stat -c '  %10s  %n' -- *)
