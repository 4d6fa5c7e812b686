#!/usr/bin/env bash
# Tries each file of a release (packaging/release.sh) as its user would, and what the
# script refuses:
# - the sums check with sha256sum -c, and name every other file;
# - built once more, as another user, under another umask, time zone, locale and
#   terminal width, elsewhere and on another file system (tests/install/release_again.sh), the
#   release is the same, byte for byte;
# - each Debian package holds the programs and their documents, is labelled for its
#   architecture, depends on libc6 alone, is silent under lintian --pedantic and passes
#   hardening-check (control-flow protection aside: the start files lack it), and every
#   released program has the hardening the release promises for its kind of file, each
#   flag proved yes or no (tests/install/hardening_check.sh);
# - the packages of the other architectures (cmake/targets.txt: arm64, i386, armhf),
#   unpacked, run under qemu-user with this machine's libc6 of their architecture, and the
#   suite runs against them;
# - the static build, unpacked into an otherwise empty root, gives README's dialogue
#   there, and the suite runs against its programs;
# - the Windows zip holds its programs, which load no DLL beyond Windows' own and run
#   under wine, and its text files with CR LF line ends; the suite runs against them, and
#   the console table (tests/programs/console_screens.sh) at wine's console;
# - the source tarball, unpacked outside any git checkout, builds with README's steps and
#   passes its tests, offline; unpacked inside another checkout, it takes its times from
#   the commit it was made of, not from that checkout;
# - release.sh refuses a folder that is not empty, a work tree with changes, a version
#   without its changelog entry and a machine without a compiler, and says why.
#
#   release_check.sh RELEASE_DIR RELEASE_BUILDS NATIVE_BUILD
#
# RELEASE_BUILDS is the folder where release.sh kept its builds (VORNASK_RELEASE_BUILDS),
# NATIVE_BUILD a native build with the tests, whose suite runs against each file's programs.
# It needs root (or unprivileged user namespaces) to enter the empty root. The steps that
# run alone on one file are in tests/install/release_check_steps.sh, where tests/install/planted_defects.sh
# shows each failing on a defect planted in its input.
set -euo pipefail
if [ $# -ne 3 ]; then
  echo "usage: $0 RELEASE_DIR RELEASE_BUILDS NATIVE_BUILD" >&2
  exit 2
fi
release=$(cd "$1" && pwd) builds=$(cd "$2" && pwd) native=$(cd "$3" && pwd)
repo=$(cd "$(dirname "$0")/../.." && pwd)
cd "$repo"
export LC_ALL=C
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
. tests/targets/targets.sh
. tests/install/release_check_steps.sh
release_facts "$builds"
commit_time=$(git log -1 --format=%ct)

# The suite of the native build against the programs in a folder, through the runner of
# each target (tests/targets/target_suite.sh TARGET PROGRAMS TARGET_BUILD), run from NATIVE_BUILD.
suite() {
  start=$SECONDS
  VORNASK_NATIVE_BUILD=$native bash tests/targets/target_suite.sh "$@"
  echo "($((SECONDS - start)) s)"
}

# README's dialogue of vornask-areas: the answers typed in it, and what the program shows
# when they come from a pipe (the prompts, each without the answer and the line end that
# follows it, and the results).
awk -v input="$work/areas.in" -v output="$work/areas.out" '
  /^```/ && inside { exit }
  inside && match($0, /^Enter [^:]*: /) {
    printf "%s", substr($0, 1, RLENGTH) >output
    answers = answers sep substr($0, RLENGTH + 1)
    sep = " "
    next
  }
  inside { print >output }
  previous ~ /^```text/ && $0 == "$ vornask-areas" { inside = 1 }
  { previous = $0 }
  END { print answers >input }' README.md
grep -q 'The area of the circle is' "$work/areas.out" || failed "README shows no dialogue of vornask-areas"

# Runs vornask-areas with README's answers on a pipe (the command and its arguments given):
# it must show README's dialogue (CR LF read as LF), write nothing on standard error and
# end with status 0.
areas_dialogue() {
  local what=$1 status=0
  shift
  "$@" <"$work/areas.in" >"$work/areas.got" 2>"$work/areas.err" || status=$?
  if ! tr -d '\r' <"$work/areas.got" | cmp -s "$work/areas.out" - || [ -s "$work/areas.err" ] ||
    [ "$status" -ne 0 ]; then
    tr -d '\r' <"$work/areas.got" | diff "$work/areas.out" - || true
    cat "$work/areas.err"
    failed "$what does not give README's dialogue (status $status)"
  fi
  echo "$what: README's dialogue"
}

echo "-- SHA256SUMS"
(cd "$release" && sha256sum -c SHA256SUMS)
# The files the table of targets releases, in the order of their names.
expected=$(
  echo "vornask-$version.tar.gz"
  [ -z "$(targets release=tar)" ] || echo "vornask-$version-linux-x86_64.tar.gz"
  [ -z "$(targets release=zip)" ] || echo "vornask-$version-windows-x86_64.zip"
  for target in $(targets release=deb); do
    echo "vornask_${version}_$(target_field "$target" debian).deb"
  done | LC_ALL=C sort
)
expected=$(LC_ALL=C sort <<<"$expected")
[ "$(awk '{ print $2 }' "$release/SHA256SUMS")" = "$expected" ] ||
  failed "SHA256SUMS does not name exactly: $expected"
[ "$(cd "$release" && ls -A)" = "SHA256SUMS
$expected" ] || failed "$release holds other files than SHA256SUMS and $expected"
# README's way to check one file where sha256sum has no --ignore-missing.
(cd "$release" && grep linux-x86_64 SHA256SUMS | sha256sum -c)

echo "-- the release built again, otherwise"
bash tests/install/release_again.sh "$release"

echo "-- the Debian packages"
for target in $(targets release=deb); do
  arch=$(target_field "$target" debian) triplet=$(target_field "$target" multiarch)
  deb=$release/vornask_${version}_$arch.deb
  contents=$(dpkg-deb -c "$deb")
  for name in "${programs[@]}"; do
    grep -q "\./usr/bin/$name\$" <<<"$contents" || failed "$deb has no /usr/bin/$name"
    grep -q "\./usr/share/man/man1/$name\.1\.gz\$" <<<"$contents" || failed "$deb has no page of $name"
  done
  for doc in copyright changelog.gz; do
    grep -q "\./usr/share/doc/vornask/$doc\$" <<<"$contents" || failed "$deb has no $doc"
  done
  [ "$(dpkg-deb -f "$deb" Architecture)" = "$arch" ] || failed "$deb is not labelled $arch"
  depends=$(dpkg-deb -f "$deb" Depends)
  [[ "$depends" =~ ^libc6\ \(\>=\ [0-9]+\.[0-9]+\)$ ]] || failed "$deb depends on \"$depends\""
  grep -qF "\`$depends\` and nothing else" README.md || failed "README does not say that $deb depends on $depends"
  lintian_silent "$deb"
  dpkg-deb -x "$deb" "$work/deb-$arch"
  report=$(hardening-check --nocfprotection "$work/deb-$arch"/usr/bin/* 2>&1) || {
    echo "$report"
    failed "hardening-check fails on $deb"
  }
  echo "$arch: Depends: $depends; lintian silent; hardening-check passes"
  bash tests/install/hardening_check.sh "$target" "$builds/$target" "$work/deb-$arch"/usr/bin/* ||
    failed "the programs of $deb lack hardening that the release promises"
  if [ "$arch" != amd64 ]; then
    # The emulator without a library folder of its own: the program's loader and C
    # library are those of this machine's libc6 of that architecture.
    [ -f "/usr/lib/$triplet/libc.so.6" ] || failed "libc6:$arch is not installed"
    areas_dialogue "$arch package, with libc6:$arch" "$(target_field "$target" runner)" \
      "$work/deb-$arch/usr/bin/vornask-areas"
  fi
done
# The suite against the packages' programs, with this machine's libc6 of their
# architecture, as the packages' users run them.
for target in $(targets release=deb); do
  arch=$(target_field "$target" debian)
  [ "$arch" = "$host" ] || VORNASK_TARGET_ROOT=/ suite "$target" "$work/deb-$arch/usr/bin" "$builds/$target"
done

echo "-- the static build for x86-64 Linux"
folder=vornask-$version-linux-x86_64
root=$work/static-root
mkdir "$root"
tar -xzf "$release/$folder.tar.gz" -C "$root"
[ "$(ls -A "$root")" = "$folder" ] || failed "$folder.tar.gz holds more than its folder"
listing=$(cd "$root/$folder" && find . -mindepth 1 | LC_ALL=C sort | paste -sd ' ')
expected=$(
  printf '%s\n' ./LICENSE ./README.md ./bin ./share ./share/man ./share/man/man1
  printf './bin/%s\n' "${programs[@]}"
  printf './share/man/man1/%s.1.gz\n' "${programs[@]}"
)
expected=$(LC_ALL=C sort <<<"$expected" | paste -sd ' ')
[ "$listing" = "$expected" ] || failed "$folder.tar.gz holds: $listing"
cmp README.md "$root/$folder/README.md" && cmp LICENSE "$root/$folder/LICENSE"
for name in "${programs[@]}"; do
  gzip -dc "$root/$folder/share/man/man1/$name.1.gz" | cmp - "${name#vornask-}/$name.1"
done
static_and_stripped "${programs[@]/#/$root/$folder/bin/}"
bash tests/install/hardening_check.sh "$(targets release=tar)" "$builds/$(targets release=tar)" \
  "${programs[@]/#/$root/$folder/bin/}" || failed "the static programs lack hardening that the release promises"
chroot=(chroot)
[ "$(id -u)" -eq 0 ] || chroot=(unshare -r chroot)
areas_dialogue "static build, in an empty root" "${chroot[@]}" "$root" "/$folder/bin/vornask-areas"
target=$(targets release=tar)
suite "$target" "$root/$folder/bin" "$builds/$target"

echo "-- the zip for 64-bit Windows"
folder=vornask-$version-windows-x86_64
zip_in_order "$release/$folder.zip" "$folder" "${programs[@]}"
unzip -q "$release/$folder.zip" -d "$work/zip"
for file in "$work/zip/$folder"/*; do
  case $file in
    *.exe)
      dlls=$("$(target_field "$(targets release=zip)" compiler | sed 's/g++$/objdump/')" -p "$file" | sed -n 's/^\s*DLL Name: //p')
      extra=$(grep -viE '^(kernel32|msvcrt|advapi32|ucrtbase|api-ms-win-[a-z0-9-]+)\.dll$' <<<"$dlls" || true)
      [ -z "$extra" ] || failed "$(basename "$file") needs DLLs that Windows does not have: $extra"
      ;;
    *)
      # Every line ends in CR LF, the last one too.
      if grep -q $'[^\r]$\|^$' "$file" || [ "$(tail -c 2 "$file" | od -An -c | tr -d ' ')" != '\r\n' ]; then
        failed "$(basename "$file") in $folder.zip has a line that does not end in CR LF"
      fi
      ;;
  esac
done
for file in README.md LICENSE; do
  tr -d '\r' <"$work/zip/$folder/$file" | cmp - "$file"
done
bash tests/install/hardening_check.sh "$(targets release=zip)" "$builds/$(targets release=zip)" \
  "$work/zip/$folder"/*.exe || failed "the Windows programs lack hardening that the release promises"
for name in "${programs[@]}"; do
  head -n 1 "$work/zip/$folder/$name.txt" | grep -q "^${name^^}(1) " ||
    failed "$name.txt is not the manual page of $name"
done
target=$(targets release=zip)
wine_setup "$work/wine" "$work/zip/$folder/${programs[0]}.exe"
read -r -a wine <<<"$(wine_runner)"
areas_dialogue "Windows zip, under wine" "${wine[@]}" "$work/zip/$folder/vornask-areas.exe"
suite "$target" "$work/zip/$folder" "$builds/$target"
wine_end
# The console table at wine's console, started from cmd, in a Windows of its own.
start=$SECONDS
bash tests/programs/console_screens.sh windows "$work/zip/$folder"
echo "($((SECONDS - start)) s)"
unset WINEPREFIX WINEDEBUG WINEPATH

echo "-- the source tarball"
mkdir "$work/source"
tar -xzf "$release/vornask-$version.tar.gz" -C "$work/source"
source=$work/source/vornask-$version
if git -C "$source" rev-parse --git-dir >/dev/null 2>&1; then
  failed "$source is inside a git checkout; set TMPDIR to a folder outside any"
fi
# Offline where this user may leave the network behind (a network namespace of its own).
offline=()
if unshare -n true 2>/dev/null; then
  offline=(unshare -n)
elif unshare -rn true 2>/dev/null; then
  offline=(unshare -rn)
fi
[ ${#offline[@]} -gt 0 ] || echo "(with the network: this user cannot leave it)"
(cd "$source" && env -u SOURCE_DATE_EPOCH "${offline[@]}" cmake --workflow --preset default >"$work/default.log") ||
  { tail -n 30 "$work/default.log"; failed "the source tarball does not build"; }
areas_dialogue "source tarball, built" "$source/build/vornask-areas"
(cd "$source" && env -u SOURCE_DATE_EPOCH "${offline[@]}" cmake --workflow --preset test >"$work/test.log" 2>&1) ||
  { tail -n 40 "$work/test.log"; failed "the source tarball's tests fail"; }
grep -E 'tests passed|tests failed' "$work/test.log"
grep -q "\"$commit_time\"" "$source/build/cpack-options.cmake" ||
  failed "the source tarball's build does not take its time from the commit ($commit_time)"
source_time_inside_checkout "$release/vornask-$version.tar.gz" "$commit_time" "$work/inside"
echo "source tarball: builds and passes its tests offline; its time is its commit's ($commit_time)," \
  "inside another checkout too"

echo "-- what release.sh refuses"
clone=$work/clone
git clone -q "$repo" "$clone"
refuses_non_empty "$clone" "$work/full"
echo changed >>"$clone/README.md"
echo new >"$clone/new-file"
refuses "$clone" "$work/out" " M README.md"
grep -q '^?? new-file$' "$work/refusal" || failed "release.sh does not name the new file"
git -C "$clone" checkout -q README.md
rm "$clone/new-file"
# Each command in a folder of its own on the PATH, but for the one to miss: the compiler
# of the first foreign package's target.
for target in $(targets release=deb); do
  [ "$target" = "$native_target" ] || break
done
compiler=$(target_field "$target" compiler) package=$(target_field "$target" packages | cut -d, -f1)
sh tests/install/path_without.sh "$work/path" "$compiler" /usr/local/bin /usr/bin /bin
PATH=$work/path refuses "$clone" "$work/out" "apt-get install $package"
sed -i 's/^\(  VERSION \)[0-9.]*$/\19.9.9/' "$clone/CMakeLists.txt"
git -C "$clone" -c user.name=test -c user.email=test@example.org commit -qam "version 9.9.9"
refuses "$clone" "$work/out" "for version 9.9.9"
