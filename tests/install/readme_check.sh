#!/usr/bin/env bash
# Follows README on a fresh machine: bootstraps a minimal Debian root whose apt lists are
# empty, as a container's are, clones this project into it, and runs the command blocks
# of README (those fenced as ```sh) there, as new users would: their apt-get lines as
# root, the others as an ordinary user whose home has nothing but what useradd puts there
# (no ~/.local), in a shell of their own, each part in the folder where that user's last
# one ended. The blocks of README's section on a release run first, in order, as a user
# who has built nothing, on the machine as it came; then the others, in order, as a
# second such user. Between the blocks it checks what README says they do: the test
# command skips no test, the uninstall leaves nothing of vornask in ~/.local, a package
# puts working programs in /usr/bin and removing it takes them away, the static build
# runs where it was unpacked and by its name once copied, and its removal leaves nothing
# of it, the source tarball unpacks with the file that gives its packages' time. A
# failing block fails the check.
#
# Usage: bash tests/install/readme_check.sh [RELEASE_DIR]. The blocks of a release run against
# the files of RELEASE_DIR (made by packaging/release.sh): SHA256SUMS and those the blocks
# name, copied into a folder of the root that stands for README's <release folder>.
# Without RELEASE_DIR the blocks of that section are left out, and it says so, as it says
# which blocks of a release README fences as text, for machines it cannot run here.
# It needs root (to bootstrap and enter the root, in a mount namespace of its own, with
# fresh /proc and /dev/pts mounts and nothing of the host's /dev), debootstrap and the
# network; where it cannot run, it says why and exits with status 77.
set -euo pipefail
repo=$(cd "$(dirname "$0")/../.." && pwd)
release=
if [ $# -gt 0 ]; then
  release=$(cd "$1" && pwd)
  [ -f "$release/SHA256SUMS" ] || { echo "$1 holds no release (no SHA256SUMS)" >&2; exit 2; }
fi

skip() {
  echo "readme_check skipped: $*"
  exit 77
}
[ "$(id -u)" -eq 0 ] || skip "it needs root to bootstrap a Debian root and enter it"
command -v debootstrap >/dev/null || skip "debootstrap is not installed"
command -v unshare >/dev/null || skip "unshare is not installed"
. "$repo/tests/install/debian_root.sh"
suite=$(debian_suite)
[ -n "$suite" ] || skip "this machine's /etc/os-release names no release"
mirror=$(debian_mirror "$suite")
[ -n "$mirror" ] || skip "this machine's apt sources name no mirror for $suite"

root=$(mktemp -d /var/tmp/vornask-readme-XXXXXX)
chmod 755 "$root"  # the root of the new system, which its users must reach
# The mounts live in the namespace of the unshare below and end with it; the root is
# removed only once nothing is mounted in it, and never across a file system's edge.
trap 'if ! grep -q " $root[/ ]" /proc/mounts; then rm -rf --one-file-system "$root"; fi' EXIT

echo "== bootstrapping Debian $suite from $mirror"
start=$(date +%s)
debian_bootstrap minbase "$suite" "$root" "$mirror"
# No lists of packages and no downloaded packages, as in a container's image.
rm -rf "$root"/var/lib/apt/lists/* "$root"/var/cache/apt/archives/*.deb
cp /etc/resolv.conf "$root/etc/resolv.conf"
ln -sf pts/ptmx "$root/dev/ptmx"
git clone -q "$repo" "$root/srv/vornask"
# README's command blocks, each as one file, in order: NN.sh, or NN.release.sh in the
# section on a release, whose blocks run only where there is one.
section='### A release'
grep -qx "$section" "$repo/README.md" || { echo "README has no section \"$section\"" >&2; exit 1; }
mkdir "$root/readme"
awk -v dir="$root/readme" -v section="$section" '
  /^##/ { in_release = $0 == section }
  /^```sh[ \t]*$/ {
    n++
    file = sprintf("%s/%02d%s.sh", dir, n, in_release ? ".release" : "")
    inside = 1
    next
  }
  /^```/ { inside = 0; next }
  inside { print > file }' "$repo/README.md"
for block in "$root"/readme/*.sh; do
  if [ -z "$release" ] && [[ $block == *.release.sh ]]; then
    echo "== README block $(basename "$block" .sh) not run: it needs a release (RELEASE_DIR)"
    sed 's/^/   /' "$block"
    rm "$block"
  fi
done
sed -i 's|<repository URL>|/srv/vornask|g; s|<release folder>|/srv/release|g' "$root"/readme/*.sh
# A user's release folder: SHA256SUMS and the files of the release.
if [ -n "$release" ]; then
  mkdir "$root/srv/release"
  cp "$release"/* "$root/srv/release/"
  chmod -R a+rX "$root/srv/release"
fi
# The commands of a release for other machines, which README fences as text.
awk '
  /^##/ { section = $0 }
  /^```text[ \t]*$/ && section == "### A release" {
    print "== README block not run here (fenced as text, for another machine):"
    inside = 1
    next
  }
  /^```/ { inside = 0; next }
  inside { print "   " $0 }' "$repo/README.md"

# What "3 4 10" piped into vornask-areas writes on its last line: README's dialogue of it,
# which the documents' checks hold to the program, has its last prompt (the answer typed
# after it left out) and its result there, which over a pipe share one line.
mapfile -t dialogue < <(awk '/^\$ vornask-areas$/ { on = 1; next } on && /^```/ { exit } on' \
  "$repo/README.md")
((${#dialogue[@]} >= 2)) || { echo "README has no dialogue of vornask-areas" >&2; exit 1; }
printf '%s\n' "${dialogue[-2]%: *}: ${dialogue[-1]}" >"$root/readme/piped"
# Runs the blocks in the root, in a mount namespace of its own.
cat >"$root/readme/run" <<'EOF'
set -eu
root=$1
mount --make-rprivate /
mount -t proc proc "$root/proc"
mount -t devpts -o newinstance,ptmxmode=0666,mode=0620 devpts "$root/dev/pts"
as_root() {
  chroot "$root" env -i HOME=/root PATH=/usr/local/sbin:/usr/local/bin:/usr/sbin:/usr/bin:/sbin:/bin \
    DEBIAN_FRONTEND=noninteractive LANG=C.UTF-8 sh -ec "$1"
}
# As the user $user, in a login's environment but without reading ~/.profile, which a
# block reads where README says so; with the caller's VORNASK_JOBS, where it is set, so
# that README's commands, which take it, run no more jobs than the caller was given.
jobs=
[ -z "${VORNASK_JOBS:-}" ] || jobs="VORNASK_JOBS=$VORNASK_JOBS"
as_user() {
  chroot --userspec="$user:$user" "$root" env -i HOME="/home/$user" USER="$user" \
    LOGNAME="$user" SHELL=/bin/bash PATH=/usr/local/bin:/usr/bin:/bin:/usr/games \
    LANG=C.UTF-8 $jobs bash -ec "$1"
}
# The user who builds from the clone, and the one who installs a release.
for user in reader newcomer; do
  as_root "useradd --create-home --shell /bin/bash $user"
  as_user 'test ! -e ~/.local'
  echo "/home/$user" >"$root/tmp/readme-cwd-$user"
  chown "$(stat -c %u:%g "$root/home/$user")" "$root/tmp/readme-cwd-$user"
done
as_root 'chown -R newcomer: /srv/vornask'
piped=$(cat "$root/readme/piped")
for block in "$root"/readme/*.release.sh "$root"/readme/[0-9][0-9].sh; do
  [ -f "$block" ] || continue
  user=newcomer
  case $block in *.release.sh) user=reader ;; esac
  cwd=/tmp/readme-cwd-$user
  echo "== README block $(basename "$block" .sh) (as $user):"
  sed 's/^/   /' "$block"
  # The block in parts: each run of apt-get lines, and each run of other lines.
  awk -v stem="$block" '
    { kind = /^apt-get / ? "root" : "user" }
    kind != last { n++; last = kind; file = sprintf("%s.%02d.%s", stem, n, kind) }
    { print > file }' "$block"
  for part in "$block".*; do
    name=/readme/$(basename "$part")
    case $part in
      *.root) as_root "cd \"\$(cat $cwd)\"; . $name" </dev/null ;;
      # The answers for a program that a block starts.
      *)
        printf '3 4 10\n' | as_user "cd \"\$(cat $cwd)\"; . $name; pwd >$cwd" >"$root/tmp/readme-out" 2>&1 ||
          { cat "$root/tmp/readme-out"; exit 1; }
        cat "$root/tmp/readme-out"
        ;;
    esac
  done
  # What README says the block does.
  if grep -q -- '--workflow --preset test' "$block"; then
    if grep -q 'The following tests did not run' "$root/tmp/readme-out"; then
      echo "the test command skipped tests on a fresh machine"
      exit 1
    fi
  elif grep -q 'uninstall.cmake' "$block"; then
    left=$(as_user 'find ~/.local -path "*vornask*"')
    [ -z "$left" ] || { echo "left after the uninstall: $left"; exit 1; }
  elif grep -q 'changelog\.gz' "$block"; then
    as_user 'cd; . ./.profile; test "$(command -v vornask-areas)" = ~/.local/bin/vornask-areas
      gzip -dc ~/.local/share/doc/vornask/changelog.gz | head -n 1 | grep -q "^vornask ([0-9.]*)"'
  elif grep -q '^apt-get remove .*vornask' "$block"; then
    as_root '! test -e /usr/bin/vornask-areas && ! dpkg-query -W vornask 2>/dev/null'
  elif grep -q '^apt-get install .*vornask_' "$block"; then
    as_root "printf '3 4 10' | /usr/bin/vornask-areas | tail -n 1 | grep -qxF '$piped'; man -w vornask-areas"
  elif grep -q '^tar .*-linux-x86_64\.tar\.gz' "$block"; then
    as_user "printf '3 4 10' | ~/vornask-*-linux-x86_64/bin/vornask-areas | tail -n 1 | grep -qxF '$piped'; man -l ~/vornask-*-linux-x86_64/share/man/man1/vornask-areas.1.gz >/dev/null"
  elif grep -q '^cp .*-linux-x86_64/bin' "$block"; then
    # By its name, in a new login's shell.
    as_user "cd; . ./.profile; printf '3 4 10' | vornask-areas | tail -n 1 | grep -qxF '$piped'; test \"\$(command -v vornask-areas)\" = ~/.local/bin/vornask-areas; man -w vornask-areas"
  elif grep -q '^rm .*-linux-x86_64' "$block"; then
    left=$(as_user 'find ~ -path "*vornask*"')
    [ -z "$left" ] || { echo "left after removing the static build: $left"; exit 1; }
  elif grep -q '^tar .*vornask-[0-9.]*\.tar\.gz' "$block"; then
    as_user 'test "$(cat "$(cat '"$cwd"')/packaging/source-date")" -gt 0 && test -f "$(cat '"$cwd"')/CMakeLists.txt"'
  fi
done
EOF
unshare -m sh "$root/readme/run" "$root"
echo "== README followed on a fresh Debian $suite in $(($(date +%s) - start)) seconds"
