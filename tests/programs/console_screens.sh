#!/usr/bin/env bash
# Plays each dialogue of the console table (tests/programs/console_screens.txt, the format
# and the dialogues that are no one program's, then FOLDER/screens.txt of each program in
# PROGRAMS), and each terminal example of the programs' manual pages (as man renders them: the lines of the example are the
# screen, what is in bold after a prompt is typed there, then Enter), in a tmux pane, as
# a user at a console meets the programs, and compares the screen that tmux renders,
# cursor included:
# - linux: the programs in PROGRAMS started from sh on a terminal;
# - windows: the Windows programs in PROGRAMS (vornask-*.exe) started from cmd at wine's
#   console, in a WINEPREFIX made once for the run, with the pane's ISIG off, so that
#   Ctrl-C and Ctrl-Z reach the console as keys, as at a Windows console.
# A case for the pseudo-terminal alone (`case NAME pty`) is not played here, and a case's
# pseudo-terminal lines (bytes, status, command, stdout, read, "pty: ") are passed over:
# tests/programs/terminal_screens_test.cpp plays those.
# Prints a line for each case and fails where any case's screen differs.
#
#   console_screens.sh linux|windows PROGRAMS [CASE...]
#
# Each case starts a shell of its own in a pane of 1000 columns (or those its case names)
# and 100 rows, so that the longest dialogue fits on one screen. cmd starts through the runner of
# tests/targets/targets.sh, once: where it does not come up, the case fails, showing the
# pane, where wine's own errors are (WINEDEBUG=err+all).
set -euo pipefail
if [ $# -lt 2 ] || { [ "$1" != linux ] && [ "$1" != windows ]; }; then
  echo "usage: $0 linux|windows PROGRAMS [CASE...]" >&2
  exit 2
fi
platform=$1
programs=$(cd "$2" && pwd)
shift 2
only=("$@")
root=$(cd "$(dirname "$0")/../.." && pwd)
shared=$root/tests/programs/console_screens.txt
. "$root/tests/targets/targets.sh"
export LC_ALL=C.UTF-8
unset TMUX  # a server of its own, even when run inside tmux
width=1000 height=100
limit=20       # seconds that a prompt or the end of a dialogue may take
cursor='█'     # where the table's last row shows the cursor

command -v tmux >/dev/null || {
  echo "$0: tmux is not installed" >&2
  exit 77
}
command -v man >/dev/null || {
  echo "$0: man (man-db) is not installed: the pages' examples are cases too" >&2
  exit 2
}
work=$(mktemp -d)
# A tmux server for each start of a shell, so that none meets one that is going away; its
# socket is in the run's own folder, which goes with it.
starts=0 socket=$work/tmux-0
cleanup() {
  tmux -S "$socket" kill-server 2>/dev/null || true
  if [ "$platform" = windows ]; then
    wine_end
  fi
  rm -rf "$work"
}
trap cleanup EXIT
tm() { tmux -S "$socket" -f /dev/null "$@"; }

if [ "$platform" = windows ]; then
  # A Windows of its own, made once, that finds no DLL but its own and says nothing of
  # itself; its server stays up for the whole run. The programs are in C:\vornask.
  compgen -G "$programs/vornask-*.exe" >/dev/null || {
    echo "$0: $programs holds no Windows programs" >&2
    exit 2
  }
  wine=$(wine_runner) || {
    echo "$0: wine is not installed" >&2
    exit 2
  }
  wine_setup "$work/wine" cmd
  # wine's desktop process (explorer) ends a moment after the last window has closed, and
  # each case's console would start it again, with the pane as its standard error, where
  # it says that "the explorer process failed to start" when under load it meets the one
  # still ending. A window kept open for the whole run (notepad's, shown by no display)
  # keeps one desktop from here to the end, with nothing to say.
  $wine notepad </dev/null >/dev/null 2>&1 &
  mkdir -p "$WINEPREFIX/drive_c/vornask"
  cp "$programs"/vornask-*.exe "$WINEPREFIX/drive_c/vornask/"
  folder=$WINEPREFIX/drive_c/vornask
  shell="stty -isig; exec env WINEPREFIX='$WINEPREFIX' WINEDEBUG=$wine_debug LANG=C.UTF-8 $wine cmd"
  prompt='C:\vornask>'
else
  folder=$work
  shell="exec env -i PATH='$programs:/usr/bin:/bin' HOME='$work' PS1='\$ ' LANG=C.UTF-8 TERM=screen /bin/sh"
  prompt='$ '
fi

# The table's text as it is typed and shown: {TEXT*N} is TEXT N times.
expand() {
  local text=$1 out= part count
  while [[ $text =~ ^([^{]*)\{([^*}]*)\*([0-9]+)\}(.*)$ ]]; do
    out+=${BASH_REMATCH[1]}
    part=${BASH_REMATCH[2]} count=${BASH_REMATCH[3]} text=${BASH_REMATCH[4]}
    while ((count-- > 0)); do out+=$part; done
  done
  printf '%s' "$out$text"
}

# The pane's cursor as "x y", and the number of rows above the screen.
cursor_at() { tm display -p -t s '#{cursor_x} #{cursor_y}'; }
history_rows() { tm display -p -t s '#{history_size}'; }
# The text left of the cursor on its row, blanks included.
before_cursor() {
  local x y row
  read -r x y < <(cursor_at)
  row=$(tm capture-pane -p -N -t s -S "$y" -E "$y")
  # A cell that was never written (conhost moves the cursor past a prompt's blank) is
  # a blank too.
  while ((${#row} < x)); do row+=' '; done
  printf '%s' "${row:0:x}"
}
snapshot() { tm capture-pane -p -t s; cursor_at; }

# Waits until the text left of the cursor ends with `text` (or, with `is`, is `text`), on
# a screen other than `before` where that is given; false after the time limit, or where
# the shell has ended.
wait_for() {
  local how=$1 text=$2 before=${3-} start=$SECONDS got
  while :; do
    got=$(before_cursor)
    if { [ "$got" = "$text" ] || { [ "$how" = ends ] && [[ $got == *"$text" ]]; }; } &&
      { [ -z "$before" ] || [ "$(snapshot)" != "$before" ]; }; then
      return 0
    fi
    if ((SECONDS - start > limit)) || [ "$(tm display -p -t s '#{pane_dead}' 2>&1)" != 0 ]; then
      return 1
    fi
    sleep 0.05
  done
}

# Waits until the pane's terminal holds nothing typed that was not read (FIONREAD, asked
# through perl, which every Debian has); false after the time limit.
wait_taken() {
  local tty start=$SECONDS
  tty=$(tm display -p -t s '#{pane_tty}')
  until [ "$(perl -e 'sysopen(my $t, $ARGV[0], 0400) or exit 1; my $n = pack("L", 0);
      ioctl($t, 0x541B, $n) or exit 1; print unpack("L", $n)' "$tty")" = 0 ]; do
    ((SECONDS - start > limit)) && return 1
    sleep 0.05
  done
}

# Types KEYS: quoted text as it is, in pieces that send-keys takes, and key names. On
# Linux the text and the Enters of one step go in one send-keys, so that they reach the
# terminal together: a line typed ahead is then in the terminal, and echoed by it, before
# the program reads the line before it, whatever the load of the machine; typed in
# several, it would come before or after the program's output as the processes are
# scheduled. (At wine's console nothing is echoed before it is read.)
type_keys() {
  local keys=$1 text pending=
  while [ -n "$keys" ]; do
    if [[ $keys =~ ^\ *\"([^\"]*)\"(.*)$ ]]; then
      pending+=$(expand "${BASH_REMATCH[1]}")
      keys=${BASH_REMATCH[2]}
    elif [ "$platform" = linux ] && [[ $keys =~ ^\ *Enter(.*)$ ]]; then
      pending+=$'\r'
      keys=${BASH_REMATCH[1]}
    elif [[ $keys =~ ^\ *(Enter|C-c|C-d|C-z)(.*)$ ]]; then
      send_text "$pending"
      pending=
      tm send-keys -t s "${BASH_REMATCH[1]}"
      keys=${BASH_REMATCH[2]}
    elif [[ $keys =~ ^\ *$ ]]; then
      keys=
    else
      echo "$0: keys not understood: $keys" >&2
      exit 2
    fi
  done
  send_text "$pending"
}
send_text() {
  local text=$1
  while [ -n "$text" ]; do
    tm send-keys -t s -l -- "${text:0:8000}"
    text=${text:8000}
  done
}

# KEYS (text and Enter) as the bytes a terminal gets for them.
key_bytes() {
  local keys=$1 out=
  while [ -n "$keys" ]; do
    if [[ $keys =~ ^\ *\"([^\"]*)\"(.*)$ ]]; then
      out+=$(expand "${BASH_REMATCH[1]}")
      keys=${BASH_REMATCH[2]}
    elif [[ $keys =~ ^\ *Enter(.*)$ ]]; then
      out+=$'\r'
      keys=${BASH_REMATCH[1]}
    elif [[ $keys =~ ^\ *$ ]]; then
      keys=
    else
      echo "$0: keys not understood in a paste: $keys" >&2
      exit 2
    fi
  done
  printf '%s' "$out"
}

# Pastes KEYS: all their bytes in one write to the terminal, as a paste gives them.
paste_keys() {
  tm set-buffer -b paste -- "$(key_bytes "$1")"
  tm paste-buffer -d -b paste -t s
}

# Starts the shell in a new pane and waits for its prompt. Where the dialogue's command
# names other-terminal, that is a second window's terminal, which the user does not see
# here.
start_shell() {
  tm kill-server 2>/dev/null || true
  starts=$((starts + 1)) socket=$work/tmux-$starts
  tm new-session -d -s s -x "$width" -y "$height" -c "$folder" "$shell" \; \
    set -g remain-on-exit on
  rm -f "$folder/other-terminal"
  if [[ $(head -n 1 "$work/rows") == *other-terminal* ]]; then
    tm new-window -d -t s: "exec sleep 100000"
    ln -s "$(tm display -p -t s:1 '#{pane_tty}')" "$folder/other-terminal"
  fi
  if ! wait_for is "$prompt"; then
    echo "the shell's prompt never came:" >"$work/why"
    return 1
  fi
}

# The expected rows for this platform, from the table's rows: a row "$ TEXT" is the
# shell's prompt with TEXT typed at it; cmd writes an empty line before each prompt but
# the first.
expected_rows() {
  local row first=1
  while IFS= read -r row; do
    if [[ $row == '$ '* ]]; then
      [ "$platform" = windows ] && [ $first = 0 ] && echo
      row=$prompt${row:2}
    fi
    first=0
    expand "$row"
    echo
  done
}

# Wraps each row at the pane's width, as the terminal shows it.
wrapped() {
  local row
  while IFS= read -r row; do
    while ((${#row} > width)); do
      printf '%s\n' "${row:0:width}"
      row=${row:width}
    done
    printf '%s\n' "$row"
  done | sed 's/ *$//'
}

# Plays the case of $work/steps and $work/rows; its screen goes to $work/got, or where it
# goes wrong, why to $work/why.
play() {
  local first kind text keys start before x y waited
  first=$(head -n 1 "$work/rows")
  start_shell || return 1
  read -r x y < <(cursor_at)
  start=$(($(history_rows) + y))
  before=$(snapshot)
  if [ -s "$work/ahead" ]; then
    paste_keys "\"${first#\$ }\" Enter $(cat "$work/ahead")"
  else
    type_keys "\"${first#\$ }\" Enter"
  fi
  while IFS=$'\x1f' read -r kind text how keys; do
    if [ "$kind" = at ] && ! wait_for ends "$text" "$before"; then
      echo "the screen never showed \"$text\" before the cursor:" >"$work/why"
      return 1
    fi
    if [ "$how" = taken ] && ! wait_taken; then
      echo "the program did not read what was typed:" >"$work/why"
      return 1
    fi
    before=$(snapshot)
    if [ "$how" = paste ]; then
      paste_keys "$keys"
    else
      type_keys "$keys"
    fi
  done <"$work/steps"
  # The dialogue is over once the shell's prompt is back; exit typed there shows where
  # the cursor stood, and the pane, once dead, holds the whole screen.
  if ! wait_for is "$prompt" "$before"; then
    echo "the shell's prompt did not come back:" >"$work/why"
    return 1
  fi
  type_keys '"exit" Enter'
  waited=$SECONDS
  while [ "$(tm display -p -t s '#{pane_dead}' 2>&1)" = 0 ]; do
    if ((SECONDS - waited > limit)); then
      echo "the shell did not end:" >"$work/why"
      return 1
    fi
    sleep 0.05
  done
  tm capture-pane -p -t s -S $((start - $(history_rows))) | grep -v '^Pane is dead' |
    sed -e :a -e '/^\n*$/{$d;N;ba' -e '}' >"$work/got"
}

# The terminal examples of the pages of the programs in PROGRAMS, as cases of the table:
# FOLDER_example_N, the Nth terminal example of FOLDER/vornask-FOLDER.1, which
# tests/programs/examples_test.cpp plays on a pseudo-terminal too.
page_cases() {
  local page name
  for page in "$root"/*/vornask-*.1; do
    name=$(basename "$page" .1)
    [ -e "$programs/$name" ] || [ -e "$programs/$name.exe" ] || continue
    # Bold as man renders it (a character struck over itself) between \x01 and \x02.
    MAN_KEEP_FORMATTING=1 MANWIDTH=1000 LC_ALL=C.UTF-8 man -l "$page" 2>/dev/null |
      sed -E 's/(.)\x08\1/\x01\1\x02/g; s/_\x08(.)/\1/g; s/\x02\x01//g' |
      awk -v name="$name" -v folder="$(basename "$(dirname "$page")")" '
        /^\x01[A-Z ]+\x02$/ { examples = $0 == "\x01EXAMPLES\x02"; next }
        !examples { next }
        in_case && $0 == "" { print "screen"; print rows "    $ \xe2\x96\x88"; print ""; in_case = 0; next }
        in_case {
          line = substr($0, indent + 1)
          if (index(line, "\x01") > 0) {
            before = substr(line, 1, index(line, "\x01") - 1)
            typed = substr(line, index(line, "\x01") + 1)
            typed = substr(typed, 1, index(typed, "\x02") - 1)
            print "at \"" before "\" type \"" typed "\" Enter"
          }
          gsub(/[\x01\x02]/, "", line)
          rows = rows "    " line "\n"
          next
        }
        $0 ~ "^ *[$] \x01" name "\x02$" {
          indent = index($0, "$") - 1
          print "case " folder "_example_" ++count
          rows = "    $ " name "\n"
          in_case = 1
        }'
  done
}

# The table's files: the shared one, then FOLDER/screens.txt of each program in PROGRAMS
# that has one, each line of a file after a line \x1e FILE, which names it.
table_lines() {
  local file folder
  for file in "$shared" "$root"/*/screens.txt; do
    if [ "$file" != "$shared" ]; then
      folder=$(basename "$(dirname "$file")")
      [ -e "$programs/vornask-$folder" ] || [ -e "$programs/vornask-$folder.exe" ] || continue
    fi
    printf '\x1e%s\n' "$file"
    cat "$file"
    echo
  done
}

passed=0 failed=0 skipped=0
# Reads the table into cases: per case its steps (kind, prompt, keys) and the rows for
# this platform; then plays each.
run_case() {
  local name=$1
  if [ ! -s "$work/rows" ]; then
    echo "$0: case $name has no screen for $platform" >&2
    exit 2
  fi
  expected_rows <"$work/rows" | wrapped >"$work/expected"
  # The last row ends in the cursor, where exit was typed.
  sed -i "\$s/$cursor\$/exit/" "$work/expected"
  : >"$work/why"
  if play && cmp -s "$work/expected" "$work/got"; then
    passed=$((passed + 1))
    echo "ok      $name"
  else
    failed=$((failed + 1))
    echo "FAILED  $name"
    # Where the dialogue stopped and the screen then (rows cut at 200 columns), or how
    # its screen differs.
    if [ -s "$work/why" ]; then
      sed 's/^/        /' "$work/why"
      tm capture-pane -p -t s | cut -c1-200 | sed -e :a -e '/^\n*$/{$d;N;ba' -e '}' |
        sed 's/^/        | /'
    else
      echo "        the screen (< expected, > shown):"
      diff <(cut -c1-200 "$work/expected") <(cut -c1-200 "$work/got") | sed 's/^/        /' || true
    fi
  fi
}

name= in_rows=0 wanted=0 own=0 table= names=$'\n'
: >"$work/steps"
: >"$work/rows"
: >"$work/ahead"
finish_case() {
  if [ -n "$name" ] && ((${#only[@]})) && ! printf '%s\n' "${only[@]}" | grep -qxF "$name"; then
    name=
  fi
  if [ -n "$name" ] && [ "$wanted" = 1 ]; then
    sed -i -e :a -e '/^\n*$/{$d;N;ba' -e '}' "$work/rows"
    run_case "$name"
  elif [ -n "$name" ]; then
    skipped=$((skipped + 1))
  fi
  : >"$work/steps"
  : >"$work/rows"
  : >"$work/ahead"
  width=1000
}
while IFS= read -r line || [ -n "$line" ]; do
  if [ "$in_rows" != 0 ] && { [ -z "$line" ] || [[ $line == '    '* ]]; }; then
    [ "$in_rows" = 1 ] && printf '%s\n' "${line#    }" >>"$work/rows"
    continue
  fi
  in_rows=0
  if [[ $line == $'\x1e'* ]]; then
    table=${line#?}
    continue
  fi
  [[ $line == '#'* || -z $line ]] && continue
  mine=1 prefixed=0
  if [[ $line =~ ^(linux|windows|pty):\ (.*)$ ]]; then
    prefixed=1
    [ "${BASH_REMATCH[1]}" = "$platform" ] || mine=0
    line=${BASH_REMATCH[2]}
  fi
  if [[ $line =~ ^case\ ([a-z0-9_]+)((\ (linux|windows|pty))*)$ ]]; then
    next=${BASH_REMATCH[1]} players=${BASH_REMATCH[2]}
    if [[ $names == *$'\n'"$next"$'\n'* ]]; then
      echo "$0: case $next of $table is named twice in the table" >&2
      exit 2
    fi
    names+=$next$'\n'
    finish_case
    name=$next wanted=1 own=0
    # Its consoles: those it names, or both where it names none; a case for the
    # pseudo-terminal alone (terminal_screens_test plays it) is not this script's.
    consoles=${players// pty/}
    if [ -z "$consoles" ] && [ -n "$players" ]; then
      name=
    elif [ -n "$consoles" ] && [[ " $consoles " != *" $platform "* ]]; then
      wanted=0
    fi
  elif [[ $line =~ ^(bytes|command)\ \".*\"$ || $line =~ ^status\ [0-9]+$ ||
    $line == "stdout /dev/full" || $line =~ ^read\ type\  ]]; then
    # The pseudo-terminal's expectations and steps, which terminal_screens_test plays.
    :
  elif [[ $line =~ ^at\ \"([^\"]*)\"\ (type|paste)\ (.*)$ ]]; then
    [ $mine = 1 ] && printf 'at\x1f%s\x1f%s\x1f%s\n' "${BASH_REMATCH[1]}" "${BASH_REMATCH[2]}" \
      "${BASH_REMATCH[3]}" >>"$work/steps"
  elif [[ $line =~ ^(type|paste)\ (.*)$ ]]; then
    [ $mine = 1 ] && printf 'now\x1f\x1f%s\x1f%s\n' "${BASH_REMATCH[1]}" "${BASH_REMATCH[2]}" >>"$work/steps"
  elif [[ $line =~ ^at\ \"([^\"]*)\"\ taken$ ]]; then
    [ $mine = 1 ] && printf 'at\x1f%s\x1ftaken\x1f\n' "${BASH_REMATCH[1]}" >>"$work/steps"
  elif [[ $line =~ ^ahead\ (.*)$ ]]; then
    [ $mine = 1 ] && printf '%s' "${BASH_REMATCH[1]}" >"$work/ahead"
  elif [[ $line =~ ^columns\ ([0-9]+)$ ]]; then
    [ $mine = 1 ] && width=${BASH_REMATCH[1]}
  elif [ "$line" = screen ]; then
    # A platform's own screen stands in for the shared one, before or after it.
    in_rows=2
    if [ $mine = 1 ] && { [ "$own" = 0 ] || [ "$prefixed" = 1 ]; }; then
      in_rows=1 own=$prefixed
      : >"$work/rows"
    fi
  else
    echo "$0: a line of $table not understood: $line" >&2
    exit 2
  fi
done < <(table_lines && printf '\x1e%s\n' "the pages' examples" && page_cases)
finish_case

echo "$platform console: $passed passed, $failed failed, $skipped not for $platform"
[ "$failed" -eq 0 ] && [ "$passed" -gt 0 ]
