#!/bin/sh
# Checks that each program loads the C library and nothing else: its NEEDED entries are
# libc.so.6 and, on machines where the stack protector's guard lives there, the dynamic
# loader; and every symbol it takes from outside (all but weak ones, which may stay
# unresolved) is one that those libraries define. So no math library, no C++ runtime,
# and no symbol that only another library could supply.
#
#   sh tests/c_library_only.sh READELF LIBDIR PROGRAM...
#
# LIBDIR is the folder of the target's libc.so.6 (the compiler's
# -print-file-name=libc.so.6 tells it); the loader is looked for there too.
set -u
readelf=$1
libdir=$2
shift 2

status=0
for program in "$@"; do
  needed=$("$readelf" -d "$program" | sed -n 's/.*(NEEDED).*\[\(.*\)\]$/\1/p')
  defined=
  for library in $needed; do
    case $library in
      libc.so.6 | ld-linux*.so*) ;;
      *)
        echo "$program: loads $library"
        status=1
        continue
        ;;
    esac
    if [ ! -f "$libdir/$library" ]; then
      echo "$program: $library is not in $libdir"
      status=1
      continue
    fi
    defined="$defined $libdir/$library"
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
exit $status
