#!/usr/bin/env bash
# packaging/release.sh's refusals and its failures half-way, one row a case: the folder it
# is started in (the caller's) and what that holds, the environment, the DIR argument,
# then the status, the whole of standard error and what the caller's folder holds
# afterwards. Every row runs release.sh from a fresh caller's folder with a TMPDIR of its
# own, which must be left empty, and must leave this work tree as it was.
#
#   release_script_check.sh RELEASE_BUILDS [CASE...]
#
# RELEASE_BUILDS is the folder where release.sh of this work tree kept its builds
# (VORNASK_RELEASE_BUILDS): the rows that fail half-way share them, so that no row builds
# the release anew. With CASEs, only their rows run, each of which the table must hold:
# tests/install/planted_defects.sh runs some so in a clone, whose release.sh cannot share
# those builds. The rows that must stop before any build put a cmake on the PATH that
# only names the build folder it is given and fails, so that a check gone missing shows at
# once, and nothing is built or written. The work tree must be committed.
set -euo pipefail
if [ $# -lt 1 ]; then
  echo "usage: $0 RELEASE_BUILDS [CASE...]" >&2
  exit 2
fi
builds=$(cd "$1" && pwd -P)
shift
only=("$@")
repo=$(cd "$(dirname "$0")/../.." && pwd -P)
cd "$repo"
export LC_ALL=C
unset VORNASK_RELEASE_BUILDS
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
work=$(cd "$work" && pwd -P)

failed() {
  echo "release_script_check: $*" >&2
  exit 1
}
[ -z "$(git status --porcelain)" ] || failed "the work tree has changes; commit them first"

. tests/targets/targets.sh
host=$(dpkg --print-architecture)
native= foreign= debs=()
for target in $(targets release=deb); do
  arch=$(target_field "$target" debian)
  if [ "$arch" = "$host" ]; then
    native=$target
  elif [ -z "$foreign" ]; then
    foreign=$arch
  fi
done
version=$(sed -n 's/^CMAKE_PROJECT_VERSION:STATIC=//p' "$builds/$native/CMakeCache.txt")
[ -n "$version" ] || failed "$builds/$native names no project version"
mapfile -t programs < <(built_programs "$builds/$native")
for target in $(targets release=deb); do
  debs+=("out/vornask_${version}_$(target_field "$target" debian).deb")
done
static=$(targets release=tar) windows=$(targets release=zip)

# Each name in the table's cells stands for these words.
declare -A words=(
  [VERSION]=$version
  [NATIVE]=$native
  [FOREIGN]=$foreign
  [FIRST_DEB]=${debs[0]#out/}
  [DEBS]=${debs[*]}
  [FIRST_PAGE]=${programs[0]#vornask-}/${programs[0]}.1
  [STATIC_COMPILER]=$(target_field "$static" compiler)
  [STATIC_PACKAGE]=$(target_field "$static" packages | cut -d, -f1)
  [WINDOWS_COMPILER]=$(target_field "$windows" compiler)
  [WINDOWS_PACKAGE]=$(target_field "$windows" packages | cut -d, -f1)
)
expand() {
  local text=$1 name
  for name in "${!words[@]}"; do
    text=${text//@$name@/${words[$name]}}
  done
  printf '%s' "$text"
}

# A folder with a link to every command of the PATH, by the name the PATH finds it by;
# each row's PATH is a copy of it, less the commands the row takes away, after a folder of
# the row's stand-ins.
mkdir "$work/commands"
IFS=: read -r -a folders <<<"$PATH"
for folder in "${folders[@]}"; do
  [ -d "$folder" ] || continue
  for command in "$folder"/*; do
    name=${command##*/}
    [ -x "$command" ] && [ ! -d "$command" ] && [ ! -e "$work/commands/$name" ] || continue
    ln -s "$command" "$work/commands/$name"
  done
done
real() { readlink "$work/commands/$1"; }

# Writes the stand-in for the command NAME into the row's folder of stand-ins.
stand_in() {
  local name=$1
  {
    echo '#!/bin/sh'
    cat
  } >"$fakes/$name"
  chmod +x "$fakes/$name"
}

# Sets up one word of a row's environment.
environment() {
  local word=$1
  case $word in
    without:*)
      rm "$work/row/path/${word#without:}"
      ;;
    shared-builds)
      builds_variable=$builds
      ;;
    builds:*)
      builds_variable=${word#builds:}
      ;;
    libc6-state:*)
      # The foreign architecture's C library in the state given (none: unknown to dpkg).
      local state=${word#libc6-state:}
      stand_in dpkg-query <<EOF
for argument; do
  if [ "\$argument" = libc6:$foreign ]; then
    [ $state != none ] || { echo "dpkg-query: no packages found matching libc6:$foreign" >&2; exit 1; }
    printf %s $state
    exit 0
  fi
done
exec $(real dpkg-query) "\$@"
EOF
      ;;
    architectures-a-line-at-a-time)
      # dpkg writes the foreign architectures one line at a time: a reader that stops at
      # the first one it looks for may stop it half-way (SIGPIPE). Here that one comes
      # first and the others follow after a pause each, so such a reader always does.
      stand_in dpkg <<EOF
if [ "\$1" = --print-foreign-architectures ]; then
  { echo $foreign; $(real dpkg) "\$@" | grep -vx $foreign; } | while read -r line; do
    echo "\$line"
    sleep 0.2
  done
  exit
fi
exec $(real dpkg) "\$@"
EOF
      ;;
    architecture-within-another)
      # An architecture whose name holds the foreign one (dpkg knows musl-linux-arm64 and
      # hurd-i386), and not the foreign one itself.
      stand_in dpkg <<EOF
if [ "\$1" = --print-foreign-architectures ]; then
  $(real dpkg) "\$@" | grep -vx $foreign
  echo musl-linux-$foreign
  exit 0
fi
exec $(real dpkg) "\$@"
EOF
      ;;
    parallel-level:*)
      # The caller's CMAKE_BUILD_PARALLEL_LEVEL, which the builds must get, and a cmake that
      # says which one it got.
      parallel=${word#parallel-level:}
      stand_in cmake <<'EOF'
echo "cmake: CMAKE_BUILD_PARALLEL_LEVEL=${CMAKE_BUILD_PARALLEL_LEVEL-unset}"
exit 1
EOF
      ;;
    architecture-not-added)
      stand_in dpkg <<EOF
if [ "\$1" = --print-foreign-architectures ]; then
  $(real dpkg) "\$@" | grep -vx $foreign
  exit 0
fi
exec $(real dpkg) "\$@"
EOF
      ;;
    shlibdeps-adds-libc6-i386)
      # As dpkg-shlibdeps writes when its search falls back to /lib32.
      stand_in dpkg-shlibdeps <<EOF
for argument; do
  if [ "\$argument" = -O ]; then
    echo 'shlibs:Depends=libc6 (>= 2.34), libc6-i386 (>= 2.34)'
    exit 0
  fi
done
exec $(real dpkg-shlibdeps) "\$@"
EOF
      ;;
    man-prints-nothing)
      stand_in man <<<'exit 0'
      ;;
    cp-fails-on-deb)
      # A full disk as the first package is copied into DIR, under whatever name: half of
      # it written, then the error that cp gives.
      stand_in cp <<EOF
for last; do :; done
case \$1 in
  *.deb)
    size=\$(wc -c <"\$1")
    head -c \$((size / 2)) "\$1" >"\$last"
    echo "cp: error writing '\$last': No space left on device" >&2
    exit 1
    ;;
esac
exec $(real cp) "\$@"
EOF
      ;;
    copy-inside-checkout | copy-outside-checkout)
      # This tree's files without its .git, inside another work tree or in a folder alone.
      local copy=$work/copy
      rm -rf "$copy"
      mkdir "$copy"
      if [ "$word" = copy-inside-checkout ]; then
        git init -q "$copy"
        copy=$copy/vornask
        mkdir "$copy"
      fi
      git archive HEAD | tar -x -C "$copy"
      script=$copy/packaging/release.sh
      words[COPY]=$copy
      ;;
    *) failed "no environment $word" ;;
  esac
}

# What a folder holds, every entry by its path below it, folders with a slash: - for
# nothing.
holds() {
  local listing
  listing=$(cd "$1" && find . -mindepth 1 \( -type d -printf '%P/\n' \) -o -printf '%P\n' | sort |
    paste -sd ' ')
  echo "${listing:--}"
}

rows=0
# Runs one row of the table.
row() {
  local what=$1 before=$2 environ=$3 dir=$4 status=$5 message=$6 after=$7
  local got=0 entry word expected
  rm -rf "$work/row"
  mkdir -p "$work/row/caller" "$work/row/fakes" "$work/row/tmp"
  cp -R "$work/commands" "$work/row/path"
  fakes=$work/row/fakes builds_variable= parallel= script=$repo/packaging/release.sh
  # The cmake that stops every row but those that share the release's builds.
  [[ " $environ " == *" shared-builds "* ]] || stand_in cmake <<'EOF'
while [ $# -gt 1 ]; do
  [ "$1" != -B ] || echo "no build in this row: $2"
  shift
done
exit 1
EOF
  for word in $(expand "$environ"); do
    [ "$word" = - ] || environment "$word"
  done
  for entry in $before; do
    [ "$entry" = - ] && continue
    case $entry in
      *'->'*) ln -s "${entry#*->}" "$work/row/caller/${entry%%->*}" ;;
      */) mkdir -p "$work/row/caller/$entry" ;;
      *) echo text >"$work/row/caller/$entry" ;;
    esac
  done
  [ "$dir" != "''" ] || dir=
  words[CALLER]=$work/row/caller
  (
    cd "$work/row/caller"
    if [ -n "$builds_variable" ]; then export VORNASK_RELEASE_BUILDS=$builds_variable; fi
    if [ -n "$parallel" ]; then export CMAKE_BUILD_PARALLEL_LEVEL=$parallel; fi
    PATH=$work/row/fakes:$work/row/path TMPDIR=$work/row/tmp bash "$script" "$dir"
  ) >"$work/stdout" 2>"$work/stderr" || got=$?
  expected=$(expand "${message//\\n/$'\n'}")
  local wrong=()
  [ "$got" = "$status" ] || wrong+=("status $got, not $status")
  [ "$(cat "$work/stderr")" = "$expected" ] || wrong+=("standard error differs")
  after=$(expand "$after" | tr ' ' '\n' | sort | paste -sd ' ')
  [ "$(holds "$work/row/caller")" = "$after" ] ||
    wrong+=("the caller's folder holds: $(holds "$work/row/caller")")
  [ "$(holds "$work/row/tmp")" = - ] || wrong+=("TMPDIR holds: $(holds "$work/row/tmp")")
  [ -z "$(git status --porcelain)" ] ||
    wrong+=("the work tree changed: $(git status --porcelain | paste -sd ' ')")
  if ((${#wrong[@]})); then
    echo "-- $what: wrong"
    printf '   %s\n' "${wrong[@]}"
    echo "   standard error, expected:"
    sed 's/^/     /' <<<"$expected"
    echo "   standard error, got:"
    sed 's/^/     /' "$work/stderr"
    echo "   standard output:"
    tail -n 20 "$work/stdout" | sed 's/^/     /'
    failed "release.sh: $what"
  fi
  echo "$what: status $got, $(head -n 1 "$work/stderr")"
  rows=$((rows + 1))
}

# One row a line, cells between |: the case; what the caller's folder holds (a name with a
# slash is a folder, NAME->TARGET a symbolic link, any other a file; - for nothing); the
# environment (words, - for none); DIR ('' for an empty argument); the status; standard
# error, whole (\n between lines); what the caller's folder holds afterwards. @CALLER@ is the caller's folder,
# @COPY@ the copy of this tree a row runs, and the other @NAME@s come from the release's
# builds and cmake/targets.txt (@FOREIGN@: the first foreign architecture of a package).
trim() { sed 's/^ *//; s/ *$//' <<<"$1"; }
while IFS='|' read -r what before environ dir status message after; do
  [[ $what =~ ^[[:space:]]*(#|$) ]] && continue
  if ((${#only[@]})); then
    printf '%s\n' "${only[@]}" | grep -qxF -- "$(trim "$what")" || continue
  fi
  row "$(trim "$what")" "$(trim "$before")" "$(trim "$environ")" "$(trim "$dir")" \
    "$(trim "$status")" "$(trim "$message")" "$(trim "$after")"
done <<'ROWS'
# case                                       | before          | environment                                  | DIR | status | standard error | after
a relative DIR, from the caller's folder     | out/ out/other  | -                                            | out | 1 | release.sh: @CALLER@/out is not empty; nothing was written | out/ out/other
an empty DIR argument                        | -               | -                                            | ''  | 2 | usage: bash packaging/release.sh DIR | -
a DIR that is a file                         | out             | -                                            | out | 1 | release.sh: @CALLER@/out is not a folder; nothing was written | out
a DIR holding only .keep                     | out/ out/.keep  | -                                            | out | 1 | release.sh: @CALLER@/out is not empty; nothing was written | out/ out/.keep
a DIR that is a dangling link                | out->/nowhere   | -                                            | out | 1 | release.sh: @CALLER@/out is not a folder; nothing was written | out
gzip missing                                 | -               | without:gzip                                 | out | 1 | release.sh: this machine lacks gzip; as root, install with:\n  apt-get update\n  apt-get install gzip | -
file missing                                 | -               | without:file                                 | out | 1 | release.sh: this machine lacks file; as root, install with:\n  apt-get update\n  apt-get install file | -
zip missing                                  | -               | without:zip                                  | out | 1 | release.sh: this machine lacks zip; as root, install with:\n  apt-get update\n  apt-get install zip | -
man missing                                  | -               | without:man                                  | out | 1 | release.sh: this machine lacks man-db; as root, install with:\n  apt-get update\n  apt-get install man-db | -
col missing                                  | -               | without:col                                  | out | 1 | release.sh: this machine lacks bsdextrautils; as root, install with:\n  apt-get update\n  apt-get install bsdextrautils | -
the static build's compiler missing          | -               | without:@STATIC_COMPILER@                    | out | 1 | release.sh: this machine lacks @STATIC_PACKAGE@; as root, install with:\n  apt-get update\n  apt-get install @STATIC_PACKAGE@ | -
the Windows compiler missing                 | -               | without:@WINDOWS_COMPILER@                   | out | 1 | release.sh: this machine lacks @WINDOWS_PACKAGE@; as root, install with:\n  apt-get update\n  apt-get install @WINDOWS_PACKAGE@ | -
dpkg-shlibdeps missing                       | -               | without:dpkg-shlibdeps                       | out | 1 | release.sh: this machine lacks dpkg-dev; as root, install with:\n  apt-get update\n  apt-get install dpkg-dev | -
a foreign C library missing, its architecture added     | - | libc6-state:none architectures-a-line-at-a-time | out | 1 | release.sh: this machine lacks libc6:@FOREIGN@; as root, install with:\n  apt-get update\n  apt-get install libc6:@FOREIGN@ | -
a foreign C library missing, its architecture not added | - | libc6-state:none architecture-not-added | out | 1 | release.sh: this machine lacks libc6:@FOREIGN@; as root, install with:\n  dpkg --add-architecture @FOREIGN@\n  apt-get update\n  apt-get install libc6:@FOREIGN@ | -
a foreign C library missing, an architecture named like it added | - | libc6-state:none architecture-within-another | out | 1 | release.sh: this machine lacks libc6:@FOREIGN@; as root, install with:\n  dpkg --add-architecture @FOREIGN@\n  apt-get update\n  apt-get install libc6:@FOREIGN@ | -
a foreign C library in state config-files    | -               | libc6-state:config-files                     | out | 1 | release.sh: this machine lacks libc6:@FOREIGN@; as root, install with:\n  apt-get update\n  apt-get install libc6:@FOREIGN@ | -
a tree that is not the top of its work tree  | -               | copy-inside-checkout                         | out | 1 | release.sh: @COPY@ is not the top of its git work tree | -
a tree outside any work tree                 | -               | copy-outside-checkout                        | out | 1 | release.sh: @COPY@ is not a git work tree | -
a relative VORNASK_RELEASE_BUILDS            | -               | builds:b                                     | out | 1 | no build in this row: @CALLER@/b/@NATIVE@\nrelease.sh: the build for @NATIVE@ failed; nothing was written | b/
the caller's CMAKE_BUILD_PARALLEL_LEVEL      | -               | parallel-level:1                             | out | 1 | cmake: CMAKE_BUILD_PARALLEL_LEVEL=1\nrelease.sh: the build for @NATIVE@ failed; nothing was written | -
a dpkg-shlibdeps that adds libc6-i386        | -               | shared-builds shlibdeps-adds-libc6-i386      | out | 1 | release.sh: @FIRST_DEB@ would depend on "libc6 (>= 2.34), libc6-i386 (>= 2.34)", not on libc6 (>= X.Y) alone | out/ out/vornask-@VERSION@.tar.gz
a man that prints nothing                    | -               | shared-builds man-prints-nothing             | out | 1 | release.sh: man rendered nothing for @FIRST_PAGE@ | out/ out/vornask-@VERSION@.tar.gz @DEBS@ out/vornask-@VERSION@-linux-x86_64.tar.gz
a copy into DIR that fails half-way          | -               | shared-builds cp-fails-on-deb                | out | 1 | cp: error writing '@CALLER@/out/.@FIRST_DEB@.part': No space left on device | out/ out/vornask-@VERSION@.tar.gz
ROWS
((${#only[@]} == 0 || rows == ${#only[@]})) ||
  failed "of the cases ${only[*]}, the table holds $rows"
echo "release_script_check: $rows rows as expected"
