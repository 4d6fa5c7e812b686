#!/usr/bin/env bash
# Checks that a program run under qemu-user takes its loader and its C library from one
# glibc: the loader its program header names and the libc.so.6 that loader finds (shown by
# LD_DEBUG=libs) must carry the same glibc release. qemu-user's -L ROOT opens a file under
# ROOT where it is there and the host's file otherwise, so a loader of a cross toolchain's
# folder may otherwise find, past that folder, this machine's multiarch C library of
# another release; their mixture aborts or, worse, runs.
#
#   one_glibc.sh PROGRAM QEMU [QEMU_OPTION...]
set -euo pipefail
if [ $# -lt 2 ]; then
  echo "usage: $0 PROGRAM QEMU [QEMU_OPTION...]" >&2
  exit 2
fi
program=$1
shift
runner=("$@")
root=/
for ((i = 1; i < ${#runner[@]}; i++)); do
  [ "${runner[i]}" = -L ] && root=${runner[i + 1]}
done

# The file qemu-user opens for the target's path given.
host_file() {
  if [ "$root" != / ] && [ -e "$root$1" ]; then
    readlink -f "$root$1"
  else
    readlink -f "$1"
  fi
}
# The glibc release a loader or C library names ("2.36-8"), from its version string.
release() {
  grep -aoE 'GLIBC [0-9][^) ]*' "$1" | head -n 1 | cut -d' ' -f2
}

interpreter=$(LC_ALL=C readelf -l "$program" | sed -n 's/.*\[Requesting program interpreter: \(.*\)\]$/\1/p')
if [ -z "$interpreter" ]; then
  echo "$program names no loader: it loads no C library"
  exit 0
fi
trace=$("${runner[0]}" -E LD_DEBUG=libs "${runner[@]:1}" "$program" </dev/null 2>&1 >/dev/null || true)
libc=$(sed -n 's/.*trying file=\(.*\/libc\.so\.6\)$/\1/p' <<<"$trace" | tail -n 1)
if [ -z "$libc" ]; then
  echo "$program under ${runner[*]}: the loader found no libc.so.6:"
  head -n 20 <<<"$trace"
  exit 1
fi
loader_file=$(host_file "$interpreter") libc_file=$(host_file "$libc")
loader_release=$(release "$loader_file") libc_release=$(release "$libc_file")
if [ -z "$loader_release" ] || [ "$loader_release" != "$libc_release" ]; then
  echo "$program under ${runner[*]}: the loader $loader_file is of glibc ${loader_release:-?}," \
    "the C library $libc_file of glibc ${libc_release:-?}"
  exit 1
fi
echo "loader and C library of one glibc, $libc_release: $loader_file, $libc_file"
