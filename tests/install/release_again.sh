#!/usr/bin/env bash
# Builds the release of this work tree's commit once more, in an environment that differs
# from a plain build's in every way this machine allows, and compares every file with the
# release given, byte for byte, and the modes of the files and of DIR:
# - from a clone made under umask 077, in another path, whose commit is the same but for
#   an older author time (git commit --amend --date);
# - as another user (a throwaway account, removed afterwards), under umask 077;
# - in another time zone and another locale, with SOURCE_DATE_EPOCH set to another time;
# - on a terminal 150 columns wide (a pseudo-terminal of script(1), COLUMNS=150);
# - with TMPDIR, and so the staging folders and the builds, on a tmpfs of its own
#   (unshare -m), which must be left empty.
# The commit differs, so the source tarball differs from the release's in the commit id
# alone, which git archive writes into it: that id is put back before the bytes are
# compared, and the sum of SHA256SUMS for it accordingly. What cannot be varied here (no
# other user but as root, say) is said, and the rest runs.
#
#   release_again.sh RELEASE_DIR
#   release_again.sh --clone REPOSITORY CLONE
#
# RELEASE_DIR is a release that packaging/release.sh made of this work tree's commit.
# With --clone it only makes the clone of REPOSITORY's commit, in the folder CLONE, as it
# would build it, and prints the commit's id and the clone's.
set -euo pipefail
export LC_ALL=C
failed() {
  echo "release_again: $*" >&2
  exit 1
}

# The clone of the repository $1 in the folder $2, under umask 077, and its commit again
# with an older author time (400 days before); a commit with no changes of its own (a
# release's "git commit --allow-empty") is amended as well as any. The commit time stays,
# and so does the tree. Sets commit and again to the two commits' ids.
clone_again() {
  (umask 077 && git clone -q "$1" "$2")
  commit=$(git -C "$2" rev-parse HEAD)
  (
    cd "$2"
    GIT_COMMITTER_NAME=$(git log -1 --format=%cn) GIT_COMMITTER_EMAIL=$(git log -1 --format=%ce) \
      GIT_COMMITTER_DATE=$(git log -1 --format=%cD) \
      git commit -q --amend --allow-empty --no-edit --no-verify \
      --date="@$(($(git log -1 --format=%at) - 86400 * 400)) +0000"
  )
  again=$(git -C "$2" rev-parse HEAD)
  [ "$(git -C "$2" log -1 --format=%ct)" = "$(git -C "$1" log -1 --format=%ct HEAD)" ] ||
    failed "the amended commit has another commit time"
}

if [ "${1:-}" = --clone ] && [ $# -eq 3 ]; then
  clone_again "$2" "$3"
  echo "$commit $again"
  exit 0
fi
if [ $# -ne 1 ] || [ "$1" = --clone ]; then
  echo "usage: $0 RELEASE_DIR" >&2
  echo "       $0 --clone REPOSITORY CLONE" >&2
  exit 2
fi
release=$(cd "$1" && pwd -P)
repo=$(cd "$(dirname "$0")/../.." && pwd -P)
. "$repo/tests/targets/targets.sh"
work=$(mktemp -d)
user=
cleanup() {
  [ -z "$user" ] || userdel "$user" 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT
chmod 755 "$work"

varied=()
as=()
if [ "$(id -u)" -eq 0 ] && command -v useradd >/dev/null && command -v setpriv >/dev/null; then
  user=vornask-again-$$
  useradd --system --no-create-home --home-dir "$work/home" --shell /bin/sh --user-group "$user"
  as=(setpriv "--reuid=$user" "--regid=$user" --init-groups --)
  varied+=("as the user $user (uid $(id -u "$user"))")
else
  echo "(as this user: only root with useradd and setpriv can build as another)"
fi
varied+=("under umask 077")

# The clone, under umask 077, and its commit again with an older author time.
clone=$work/another/build/path/vornask again_dir=$work/home/release
mkdir -p "$(dirname "$clone")" "$work/home" "$work/tmp"
clone_again "$repo" "$clone"
varied+=("from a clone made under umask 077, in another path, whose commit has an older author time")
[ -z "$user" ] || chown -R "$user:$user" "$work/another" "$work/home" "$work/tmp"

# The build itself: umask, time zone, locale, a stray SOURCE_DATE_EPOCH and the terminal's
# width, then TMPDIR left empty.
cat >"$work/build.sh" <<'EOF'
umask 077
stty cols 150 rows 40 2>/dev/null || true
(cd "$1" && bash packaging/release.sh "$2") >"$3" 2>&1 || { cat "$3"; exit 1; }
left=$(ls -A "$TMPDIR")
[ -z "$left" ] || { echo "release.sh left in TMPDIR: $left"; exit 1; }
EOF
environment=(env -i "PATH=$PATH" "HOME=$work/home" "TMPDIR=$work/tmp" TZ=XYZ-13:45 LANG=C.UTF-8
  LC_ALL=C.UTF-8 COLUMNS=150 LINES=40 TERM=xterm SOURCE_DATE_EPOCH=1000000000
  "CMAKE_BUILD_PARALLEL_LEVEL=${CMAKE_BUILD_PARALLEL_LEVEL:-$(jobs_here)}")
varied+=("TZ=XYZ-13:45, LC_ALL=C.UTF-8, SOURCE_DATE_EPOCH=1000000000")
build=("${as[@]}" "${environment[@]}" bash "$work/build.sh" "$clone" "$again_dir" "$work/home/log")
if command -v script >/dev/null; then
  # The command line of script(1) is a shell's: each word quoted.
  build=(script -qefc "$(printf '%q ' "${build[@]}")" /dev/null)
  varied+=("on a terminal of 150 columns, COLUMNS=150")
else
  echo "(COLUMNS=150 without a terminal: script(1) is not here)"
  varied+=("COLUMNS=150")
fi
if [ "$(id -u)" -eq 0 ] && unshare -m true 2>/dev/null; then
  mount_tmpfs='mount -t tmpfs -o mode=1777 tmpfs "$1" && shift && exec "$@"'
  build=(unshare -m --propagation private sh -c "$mount_tmpfs" sh "$work/tmp" "${build[@]}")
  varied+=("TMPDIR on a tmpfs")
else
  echo "(TMPDIR on the disk: only root can mount a tmpfs of its own)"
fi
printf -- '- %s\n' "${varied[@]}"
start=$SECONDS
"${build[@]}" </dev/null || failed "the release built again fails"
echo "($((SECONDS - start)) s)"

[ "$(ls -A "$release")" = "$(ls -A "$again_dir")" ] ||
  failed "the release built again holds $(ls -A "$again_dir" | paste -sd ' ')"
# DIR, which release.sh made, and its files are readable by all, whatever the umask.
modes() { (cd "$1" && stat -c '%A %n' . *); }
modes=$(diff <(modes "$release") <(modes "$again_dir")) ||
  failed "built again, otherwise, the release's modes differ:"$'\n'"$modes"
# The source tarball with the release's commit id in place of the amended commit's.
source=$(cd "$release" && ls | grep -E '^vornask-[0-9.]+\.tar\.gz$')
gzip -dc "$again_dir/$source" | sed "s/$again/$commit/" | gzip -9n >"$work/source.tar.gz"
sum_again=$(sha256sum <"$again_dir/$source" | cut -d' ' -f1)
sum=$(sha256sum <"$work/source.tar.gz" | cut -d' ' -f1)
cp "$work/source.tar.gz" "$again_dir/$source"
sed -i "s/^$sum_again /$sum /" "$again_dir/SHA256SUMS"

differ=()
for file in "$release"/*; do
  name=${file##*/}
  cmp -s "$file" "$again_dir/$name" || differ+=("$name")
done
if ((${#differ[@]})); then
  for name in "${differ[@]}"; do
    echo "-- $name differs:"
    # What differs in the archive's listing (modes, owners, times, order; a package's
    # control fields too), where it does.
    case $name in
      *.deb) list=(sh -c 'dpkg-deb -I "$1" && dpkg-deb -c "$1"' sh) ;;
      *.tar.gz) list=(tar --full-time -tvzf) ;;
      *.zip) list=(unzip -Zv) ;;
      *) list=(cat) ;;
    esac
    diff <(cd "$release" && "${list[@]}" "$name") <(cd "$again_dir" && "${list[@]}" "$name") |
      head -n 20 || true
  done
  failed "built again, otherwise, the release differs in: ${differ[*]}"
fi
echo "built again, otherwise: $(ls "$release" | wc -l) files, byte for byte alike"
