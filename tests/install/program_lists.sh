#!/usr/bin/env bash
# The texts that name the programs name exactly those of VORNASK_PROGRAMS (CMakeLists.txt),
# in its order: README's table of programs, a row each, and each manual page's SEE ALSO,
# every other program. No text counts them ("three programs"): README, DEVELOPING.md, the
# pages and the Debian recipe's description say what holds for each program instead, so
# that a new program leaves them true. Prints a line for each fault, naming the file and
# the fix, and fails.
#
#   program_lists.sh SOURCE_DIR FOLDER...
#
# FOLDER... are the programs' folders, as VORNASK_PROGRAMS lists them.
set -euo pipefail
if [ $# -lt 2 ]; then
  echo "usage: $0 SOURCE_DIR FOLDER..." >&2
  exit 2
fi
source_dir=$1
shift
programs=()
for folder in "$@"; do programs+=("vornask-$folder"); done
list="VORNASK_PROGRAMS (CMakeLists.txt)"
status=0

# Compares the names that FILE's PLACE gives (one a line, in FILE's order, on standard
# input, which is redirected rather than piped so that `status` is this shell's) with WANTED..., saying for each difference what to change there; ROW is what
# the file gives for a program, with NAME for its name.
compare() {
  local file=$1 place=$2 row=$3
  shift 3
  local given=() name
  mapfile -t given
  for name in "$@"; do
    if ! printf '%s\n' "${given[@]}" | grep -qxF -- "$name"; then
      echo "$file: $place leaves out $name: add ${row//NAME/$name}, in the order of $list"
      status=1
    fi
  done
  for name in "${given[@]}"; do
    if ! printf '%s\n' "$@" | grep -qxF -- "$name"; then
      echo "$file: $place names $name, which $list does not hold: take it out"
      status=1
    fi
  done
  local in_order=() want
  for want in "$@"; do
    printf '%s\n' "${given[@]}" | grep -qxF -- "$want" && in_order+=("$want")
  done
  local kept=()
  for name in "${given[@]}"; do
    printf '%s\n' "$@" | grep -qxF -- "$name" && kept+=("$name")
  done
  if [ "${kept[*]}" != "${in_order[*]}" ]; then
    echo "$file: $place names them in the order ${kept[*]}: put them in the order of $list, ${in_order[*]}"
    status=1
  fi
}

readme=$source_dir/README.md
if ! grep -qxF '| program | what it does |' "$readme"; then
  echo "README.md has no table of programs (its heading \"| program | what it does |\"): put it back, a row for each program"
  status=1
else
  compare README.md "the table of programs" 'a row "| `NAME` | what it does |"' "${programs[@]}" \
    < <(awk '$0 == "| program | what it does |" { inside = 1; next }
             !/^\|/ { inside = 0 }
             inside && /^\| `vornask-/ { sub(/^\| `/, ""); sub(/`.*/, ""); print }' "$readme")
fi

for folder in "$@"; do
  page=$folder/vornask-$folder.1
  if [ ! -f "$source_dir/$page" ]; then
    echo "$page is missing: every program has its manual page in its folder"
    status=1
    continue
  fi
  others=()
  for name in "${programs[@]}"; do
    [ "$name" = "vornask-$folder" ] || others+=("$name")
  done
  compare "$page" "SEE ALSO" "the line \`.BR NAME (1)\` (a comma after every such line but the last)" \
    "${others[@]}" < <(awk '/^\.SH/ { inside = ($0 == ".SH SEE ALSO"); next }
                            inside && /^\.BR vornask-/ { print $2 }' "$source_dir/$page")
done

# A count of the programs, or of their pages: a number, in figures or in words, before
# "programs", "calculators" or "pages", with at most a few words between.
counted='(^|[^[:alnum:]-])([0-9]+|two|three|four|five|six|seven|eight|nine|ten|eleven|twelve)( [[:alpha:]-]+){0,3} (programs|calculators|pages)([^[:alnum:]]|$)'
files=(README.md DEVELOPING.md tests/install/debian/control)
for folder in "$@"; do files+=("$folder/vornask-$folder.1"); done
for file in "${files[@]}"; do
  [ -f "$source_dir/$file" ] || continue
  grep -niE -- "$counted" "$source_dir/$file" | while IFS=: read -r line text; do
    echo "$file:$line: counts the programs (\"$text\"): say it without the number, so that it holds for every program of $list"
  done | grep . && status=1
done
exit "$status"
