# Shell functions over cmake/targets.txt, the table of targets, for the scripts that build,
# run and release them (sourced: . tests/targets/targets.sh). Bash.

vornask_root=$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)
vornask_targets_table=$vornask_root/cmake/targets.txt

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

# One column of a target's row: debian, multiarch, runner, release, sqrt, proved, compiler,
# packages or skips.
target_field() {
  local column
  case $2 in
    debian) column=2 ;; multiarch) column=3 ;; runner) column=4 ;; release) column=5 ;;
    sqrt) column=6 ;; proved) column=7 ;; compiler) column=8 ;; packages) column=9 ;;
    skips) column=10 ;;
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
    wine) wine_runner ;;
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

# The command that starts a Windows program here, as words on one line: the wine64 loader
# with the address space laid out without randomisation (setarch -R). Debian's wine has no
# preloader to reserve the low addresses, so the kernel puts the loader's heap at a random
# place within a GiB above it; once in several thousand starts that covers the page at
# 0x7ffe0000 where wine maps the shared user data, and wine ends with status 1 before the
# program runs ("failed to map the shared user data"). Without randomisation the heap
# always starts just above the loader, far below that page.
wine_runner() {
  local loader
  loader=$(wine_loader) || return 2
  echo "setarch $(uname -m) -R $loader"
}

# WINEDEBUG for every run: wine says nothing of itself but its errors, so that where wine
# itself fails, the run's standard error says why (a program's own run writes none).
wine_debug=-all,err+all

# A Windows of its own in the folder given (which must not exist), that finds no DLL but
# its own and reports only its own errors: its server started, and itself set up (with
# messages of its own) by a first run of the Windows program given, before anything is
# compared. Its graphics driver is wine's null driver: with none at all, wine's desktop
# process (explorer), which the first window of a console starts, says on the standard
# error it inherited that it found no driver, and where it starts again later, under
# load, that line lands in a dialogue. wine_end ends its server.
wine_setup() {
  export WINEPREFIX=$1 WINEDEBUG=$wine_debug WINEPATH=
  mkdir "$WINEPREFIX"
  wine_server -p
  # shellcheck disable=SC2046
  $(wine_runner) reg add 'HKCU\Software\Wine\Drivers' /v Graphics /d null /f \
    </dev/null >/dev/null 2>&1 || true
  # The server again, so that nothing runs that started without the driver.
  wine_server -k
  wine_server -w
  wine_server -p
  # shellcheck disable=SC2046
  $(wine_runner) "$2" </dev/null >/dev/null 2>&1 || true
}
wine_server() {
  "$(dirname "$(readlink -f "$(wine_loader)")")/wineserver" "$@" 2>/dev/null || true
}
wine_end() {
  if [ -n "${WINEPREFIX:-}" ]; then
    wine_server -k
  fi
}

# Has the native build's tests, started from this shell, start TARGET's programs of the
# folder PROGRAMS through its runner (harness.h: VORNASK_PROGRAMS, VORNASK_RUNNER), with
# the target's own line-buffering library where its build folder TARGET_BUILD has one
# (VORNASK_PRELOAD; without it the line-buffered rows skip, saying so). Under qemu-user it
# checks first that the loader and the C library are of one glibc; for Windows it sets up
# a Windows of its own in WORK/wine, its server running till wine_end.
start_programs_of() {
  local target=$1 programs=$2 target_build=$3 work=$4 runner first
  runner=$(target_runner "$target") || return 2
  first=$(built_programs "$target_build" | head -n 1) || return 2
  export VORNASK_PROGRAMS=$programs VORNASK_RUNNER=$runner
  unset VORNASK_PRELOAD VORNASK_WINDOWS
  # A target that runs under wine is Windows: its programs are NAME.exe.
  if [ "$(target_field "$target" runner)" = wine ]; then
    export VORNASK_WINDOWS=1
  fi
  if [ -f "$target_build/libvornask-line-buffered.so" ]; then
    export VORNASK_PRELOAD=$target_build/libvornask-line-buffered.so
  fi
  case $(target_field "$target" runner) in
    qemu-*)
      # shellcheck disable=SC2086
      bash "$vornask_root/tests/targets/one_glibc.sh" "$programs/$first" $runner
      ;;
    wine) wine_setup "$work/wine" "$programs/$first.exe" ;;
  esac
}

# How many compilers or tests to run at once: VORNASK_JOBS where it is set, otherwise
# the processors here.
jobs_here() {
  echo "${VORNASK_JOBS:-$(nproc)}"
}

# The programs a build folder holds, one name a line, as its configure wrote them.
built_programs() {
  if [ ! -f "$1/vornask-programs.txt" ]; then
    echo "$1 names no programs (vornask-programs.txt): not a configured build" >&2
    return 2
  fi
  cat "$1/vornask-programs.txt"
}
