# Shell functions over cmake/targets.txt, the table of targets, for the scripts that build,
# run and release them (sourced: . tests/targets/targets.sh). Bash.

vornask_targets_table=$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)/cmake/targets.txt

# The targets, in the table's order; with a word, those whose `proved` column holds it
# (unit, answers, suite), or with release=KIND those the release holds so (deb, tar, zip).
targets() {
  awk -v want="${1:-}" '
    /^#/ || NF == 0 { next }
    want == "" { print $1; next }
    want ~ /^release=/ { if ("release=" $5 == want) print $1; next }
    { n = split($7, proved, ","); for (i = 1; i <= n; i++) if (proved[i] == want) print $1 }
  ' "$vornask_targets_table"
}

# One column of a target's row: debian, multiarch, runner, release, sqrt, proved, compiler
# or packages.
target_field() {
  local column
  case $2 in
    debian) column=2 ;; multiarch) column=3 ;; runner) column=4 ;; release) column=5 ;;
    sqrt) column=6 ;; proved) column=7 ;; compiler) column=8 ;; packages) column=9 ;;
    *) echo "target_field: no column $2" >&2; return 2 ;;
  esac
  awk -v t="$1" -v c="$column" '!/^#/ && $1 == t { print $c; found = 1 } END { exit !found }' \
    "$vornask_targets_table" || { echo "cmake/targets.txt has no target $1" >&2; return 2; }
}

# Whether this machine has the target's own C library (Debian's multiarch libc6).
target_has_libc6() {
  local multiarch
  multiarch=$(target_field "$1" multiarch) || return 2
  [ "$multiarch" != - ] && [ -f "/usr/lib/$multiarch/libc.so.6" ]
}

# The command that starts the target's programs here, as words on one line (empty for
# none), as cmake/target.cmake sets the emulator of its builds: qemu-user with the loader
# and the C library of this machine's libc6 of that architecture where it is installed,
# otherwise the cross toolchain's, whose /lib the libraries' search starts in. With
# VORNASK_TARGET_ROOT set, qemu-user takes them from that folder.
target_runner() {
  local runner
  runner=$(target_field "$1" runner) || return 2
  case $runner in
    -) echo ;;
    wine) wine_loader ;;
    qemu-*)
      if [ -n "${VORNASK_TARGET_ROOT:-}" ]; then
        echo "$runner -L $VORNASK_TARGET_ROOT"
      elif target_has_libc6 "$1"; then
        echo "$runner -L /"
      else
        echo "$runner -L /usr/$1 -E LD_LIBRARY_PATH=/lib"
      fi
      ;;
  esac
}

# The wine64 loader.
wine_loader() {
  if [ -x /usr/lib/wine/wine64 ]; then
    echo /usr/lib/wine/wine64
  else
    command -v wine64 || command -v wine
  fi
}

# A Windows of its own in the folder given (which must not exist), that finds no DLL but
# its own and says nothing of itself: its server started, and itself set up (with messages
# of its own) by a first run of the Windows program given, before anything is compared.
# wine_end ends its server.
wine_setup() {
  export WINEPREFIX=$1 WINEDEBUG=-all WINEPATH=
  mkdir "$WINEPREFIX"
  wine_server -p
  "$(wine_loader)" "$2" </dev/null >/dev/null 2>&1 || true
}
wine_server() {
  "$(dirname "$(readlink -f "$(wine_loader)")")/wineserver" "$@" 2>/dev/null || true
}
wine_end() {
  if [ -n "${WINEPREFIX:-}" ]; then
    wine_server -k
  fi
}

# The programs a build folder holds, one name a line, as its configure wrote them.
built_programs() {
  if [ ! -f "$1/vornask-programs.txt" ]; then
    echo "$1 names no programs (vornask-programs.txt): not a configured build" >&2
    return 2
  fi
  cat "$1/vornask-programs.txt"
}
