#!/usr/bin/env bash
# The hardening of a released target's programs, yes or no for each flag that the release
# promises for its kind of file (README): stack protector, stack-clash protection,
# control-flow protection on x86, fortified calls where the C library has checking
# variants, and for the Debian packages' programs PIE and full RELRO. The flags that act
# in code are read from the code they make: in the programs where it shows there (the
# stack protector's and the fortified calls' imports), and in the object of
# tests/install/hardening_probe.cpp, built with the programs' flags in their build folder,
# where it always shows (the programs have no frame large enough for stack-clash probes,
# and end-branch marks are in start files too): the probe loops' stores (orq $0x0,(%rsp)
# on x86-64, orl $0x0,(%esp) on x86, str xzr,[sp,...] on 64-bit ARM, str r0,[ip] on
# 32-bit ARM) in each frame past the guard, and endbr64 or endbr32 at its entry. The
# programs' own headers say PIE (an ELF of type DYN, flagged PIE) and full RELRO (a
# GNU_RELRO segment, and BIND_NOW). Prints one line, "TARGET: FLAG yes, ...", and fails
# with a line on standard error for each flag that is not there.
#
#   hardening_check.sh TARGET BUILD PROGRAM...
#
# TARGET is a row of cmake/targets.txt that the release holds, BUILD its build folder
# (the release's, as packaging/release.sh kept it), PROGRAM the programs as released.
set -euo pipefail
if [ $# -lt 3 ]; then
  echo "usage: $0 TARGET BUILD PROGRAM..." >&2
  exit 2
fi
target=$1
build=$(cd "$2" && pwd)
shift 2
. "$(dirname "$0")/../targets/targets.sh"
kind=$(target_field "$target" release)
tool() {
  local path
  path=$(sed -n "s/^CMAKE_$1:FILEPATH=//p" "$build/CMakeCache.txt")
  [ -n "$path" ] && [ -x "$path" ] || { echo "hardening_check: $build names no $1" >&2; exit 1; }
  echo "$path"
}
objdump=$(tool OBJDUMP) nm=$(tool NM)

cmake --build "$build" --target vornask-hardening-probe >/dev/null
probe=$(find "$build/CMakeFiles/vornask-hardening-probe.dir" -name 'hardening_probe.cpp.o*' ! -name '*.d')
[ -f "$probe" ] || { echo "hardening_check: no object of the probe in $build" >&2; exit 1; }
undefined=$("$nm" -u "$probe" | awk '{ print $NF }')
code=$("$objdump" -d --no-show-raw-insn "$probe")
architecture=$("$objdump" -f "$probe" | sed -n 's/^architecture: \([^,]*\),.*/\1/p')

# The probe's functions whose frame is past the guard, and the store that probes a page.
guard_frames="vornask_hardening_probe vornask_hardening_probe_guard"
case $architecture in
  i386:x86-64) probe_store='orq +\$0x0,\(%rsp\)' entry=endbr64 ;;
  i386) probe_store='orl +\$0x0,\(%esp\)' entry=endbr32 ;;
  aarch64) probe_store='str[[:space:]]+xzr, \[sp' entry= guard_frames=vornask_hardening_probe_guard ;;
  arm*) probe_store='str(\.w)?[[:space:]]+r0, \[(ip|lr)' entry= ;;
  *) echo "hardening_check: no probe store known for $architecture" >&2; exit 1 ;;
esac
[ "$kind" != zip ] || guard_frames=vornask_hardening_probe
# The instructions of one function of the probe.
function_code() {
  awk -v name="<$1>:" '$2 == name { inside = 1; next } /^[0-9a-f]+ <.*>:$/ { inside = 0 } inside' <<<"$code"
}

said=() missing=()
verdict() {
  if [ "$2" = yes ]; then
    said+=("$1 yes")
  else
    said+=("$1 no")
    missing+=("$1: $3")
  fi
}

# Stack protector: the probe calls the guard's failure, and so does each program.
answer=yes why=
grep -qxE '__stack_chk_fail(_local)?' <<<"$undefined" || { answer=no why="the probe does not call __stack_chk_fail"; }
for program in "$@"; do
  case $kind in
    deb)
      readelf --dyn-syms -W "$program" | grep -qw '__stack_chk_fail' ||
        { answer=no why="${program##*/} imports no __stack_chk_fail"; }
      ;;
  esac
done
verdict "stack protector" "$answer" "$why"

# Stack-clash protection: a probing store in each frame past the guard.
answer=yes why=
for name in $guard_frames; do
  function_code "$name" | grep -qE "$probe_store" || { answer=no why="$name's frame is not probed"; }
done
verdict "stack-clash protection" "$answer" "$why"

# Control-flow protection, on x86: the probe's entry is an end-branch mark.
if [ -n "$entry" ]; then
  first=$(function_code vornask_hardening_probe | awk 'NF { print $2; exit }')
  answer=no
  [ "$first" != "$entry" ] || answer=yes
  verdict "control-flow protection" "$answer" "vornask_hardening_probe starts with $first, not $entry"
fi

# Fortified calls, where the C library has checking variants: all but musl's tarball.
if [ "$kind" != tar ]; then
  answer=yes why=
  grep -qx '__memcpy_chk' <<<"$undefined" || { answer=no why="the probe's copies do not call __memcpy_chk"; }
  for program in "$@"; do
    case $kind in
      deb)
        readelf --dyn-syms -W "$program" | grep -qE ' __[a-z_]+_chk(@|$)' ||
          { answer=no why="${program##*/} imports no checking variant (__*_chk)"; }
        ;;
    esac
  done
  verdict "fortified calls" "$answer" "$why"
fi

# PIE and full RELRO, for the packages' programs.
if [ "$kind" = deb ]; then
  pie=yes relro=yes pie_why= relro_why=
  for program in "$@"; do
    name=${program##*/}
    headers=$(readelf -h -l -d -W "$program")
    grep -qE '^ *Type: +DYN ' <<<"$headers" && grep -qE '\(FLAGS_1\).* PIE' <<<"$headers" ||
      { pie=no pie_why="$name is not a position-independent executable"; }
    grep -qE '^ *GNU_RELRO ' <<<"$headers" ||
      { relro=no relro_why="$name has no GNU_RELRO segment"; }
    grep -qE '\(FLAGS\).* BIND_NOW|\(FLAGS_1\).* NOW' <<<"$headers" ||
      { relro=no relro_why="$name binds its symbols lazily (no BIND_NOW)"; }
  done
  verdict PIE "$pie" "$pie_why"
  verdict "full RELRO" "$relro" "$relro_why"
fi

line=$(printf '%s, ' "${said[@]}")
echo "$target: ${line%, }"
if ((${#missing[@]})); then
  for why in "${missing[@]}"; do
    echo "hardening_check: $target: $why" >&2
  done
  exit 1
fi
