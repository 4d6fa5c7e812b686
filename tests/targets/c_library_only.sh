#!/bin/sh
# Checks that each program loads the C library and nothing else: its NEEDED entries are
# libc.so.6 and, on machines where the stack protector's guard lives there, the program's
# own dynamic loader, by the name its program header (PT_INTERP) gives: ld-linux-*.so.*
# on most machines, ld64.so.1 or ld64.so.2 on s390x and POWER, ld.so.1 on MIPS. With
# --libm, libm.so.6 too, and one of the programs must load it: for a machine whose
# processor has no square-root instruction (armel), where the solver's square root is a
# call into the math library; the sqrt column of the target's row in cmake/targets.txt
# says which (hw or libm), and a failure over libm.so.6 names that column. Every symbol a
# program takes from outside (all but weak ones, which may stay unresolved) is one that
# those libraries define. So no other math library, no C++ runtime, no libgcc_s, and no
# symbol that only another library could supply.
#
#   sh tests/targets/c_library_only.sh [--libm] READELF LIBDIR PROGRAM...
#
# LIBDIR is the folder of the target's libc.so.6 (the compiler's
# -print-file-name=libc.so.6 tells it); the loader is looked for there too, and in the
# folder of the name its program header gives, beside LIBDIR (lib64/ on mips64el).
set -u
libm=
if [ "${1:-}" = --libm ]; then
  libm=libm.so.6
  shift
fi
readelf=$1
libdir=$2
shift 2

status=0
loads_libm=
for program in "$@"; do
  needed=$("$readelf" -d "$program" | sed -n 's/.*(NEEDED).*\[\(.*\)\]$/\1/p')
  interpreter=$("$readelf" -l "$program" | sed -n 's/.*\[Requesting program interpreter: \(.*\)\]$/\1/p')
  defined=
  for library in $needed; do
    file=$libdir/$library
    if [ "$library" = libc.so.6 ] || { [ -n "$libm" ] && [ "$library" = "$libm" ]; }; then
      [ "$library" != libm.so.6 ] || loads_libm=yes
    elif [ "$library" = libm.so.6 ]; then
      echo "$program: loads libm.so.6"
      echo "  The sqrt column of the target's row in cmake/targets.txt says hw: the processor has a" \
        "square-root instruction, and the solver's square root must be that instruction" \
        "(built with -fno-math-errno, vornask-solver-without-libm in CMakeLists.txt). Where" \
        "the processor has none, write libm in that column."
      status=1
      continue
    elif [ -n "$interpreter" ] && [ "$library" = "${interpreter##*/}" ]; then
      # The loader's own folder under the toolchain's root, where that is not LIBDIR's.
      folder=${interpreter%/*}
      [ -f "$file" ] || file=$libdir/../${folder##*/}/$library
    else
      echo "$program: loads $library"
      status=1
      continue
    fi
    if [ ! -f "$file" ]; then
      echo "$program: $library is not in $libdir"
      status=1
      continue
    fi
    defined="$defined $file"
  done
  [ -n "$needed" ] || continue
  # Symbol names without their versions: those each library defines, then the program's
  # undefined ones that are not weak.
  missing=$(
    {
      for library in $defined; do
        "$readelf" --dyn-syms -W "$library" | awk '$7 != "UND" && $8 != "" { sub(/@.*/, "", $8); print "defined", $8 }'
      done
      "$readelf" --dyn-syms -W "$program" | awk '$7 == "UND" && $5 != "WEAK" && $8 != "" { sub(/@.*/, "", $8); print "wanted", $8 }'
    } | awk '$1 == "defined" { have[$2] = 1; next } !($2 in have) { print $2 }'
  )
  if [ -n "$missing" ]; then
    echo "$program: needs symbols that the C library does not define:" $missing
    status=1
  fi
done
if [ -n "$libm" ] && [ -z "$loads_libm" ]; then
  echo "no program loads libm.so.6, though the sqrt column of the target's row in" \
    "cmake/targets.txt says libm: where the processor has a square-root instruction, write" \
    "hw in that column."
  status=1
fi
exit $status
