#!/usr/bin/env bash
# The check of the texts that name the programs (tests/install/program_lists.sh) on a copy
# of them as they stand, which it must pass, and on that copy with one fault planted at a
# time, each of which it must refuse with the line that names the file and the fix.
#
#   program_lists_check.sh SOURCE_DIR FOLDER...
#
# FOLDER... are the programs' folders, as VORNASK_PROGRAMS lists them. Each fault, its
# fields separated by "~": its name; the file it is planted in; the sed script that plants
# it (-, where the fault is a program added to the list alone); and the line the check
# must print. In the last three, PAGE stands for the first program's page, FIRST, SECOND
# and LAST for the first, second and last program, OTHERS for all but the first, REST for
# a blank and each after the second, LIST for the list's name and DESCRIPTION for the
# number of the control file's line "Description: ...".
set -euo pipefail
source_dir=$1
shift
[ $# -ge 2 ] || { echo "$0: the faults need two programs at least" >&2; exit 2; }
check=$(dirname "$0")/program_lists.sh
first=vornask-$1 second=vornask-$2 last=vornask-${!#}
others=$(printf 'vornask-%s ' "${@:2}")
others=${others% }
rest=
[ $# -lt 3 ] || rest=$(printf ' vornask-%s' "${@:3}")
description=$(grep -n '^Description: ' "$source_dir/tests/install/debian/control" | cut -d: -f1)
page=$1/vornask-$1.1
list="VORNASK_PROGRAMS (CMakeLists.txt)"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# The texts, copied as they stand.
copy() {
  rm -rf "$work/tree"
  mkdir -p "$work/tree/tests/install/debian"
  cp "$source_dir/README.md" "$work/tree/"
  [ ! -f "$source_dir/DEVELOPING.md" ] || cp "$source_dir/DEVELOPING.md" "$work/tree/"
  cp "$source_dir/tests/install/debian/control" "$work/tree/tests/install/debian/"
  local folder
  for folder in "$@"; do
    mkdir -p "$work/tree/$folder"
    cp "$source_dir/$folder/vornask-$folder.1" "$work/tree/$folder/"
  done
}

# TEXT with the names of the table's fields in place.
filled() {
  local text=$1
  text=${text//PAGE/$page}
  text=${text//FIRST/$first}
  text=${text//SECOND/$second}
  text=${text//LAST/$last}
  text=${text//OTHERS/$others}
  text=${text//REST/$rest}
  text=${text//LIST/$list}
  text=${text//DESCRIPTION/$description}
  printf '%s' "$text"
}

failures=0
copy "$@"
if ! bash "$check" "$work/tree" "$@" >"$work/out" 2>&1; then
  # A fault planted into texts that fail already proves nothing: mend them first.
  echo "the texts as they stand fail the check (tests/install/program_lists.sh), so no fault is planted:"
  cat "$work/out"
  exit 1
else
  echo "as they stand: passed"
fi

while IFS='~' read -r name file script expect; do
  copy "$@"
  folders=("$@")
  file=$(filled "$file")
  if [ "$script" = - ]; then
    folders+=(added)
  else
    cp "$work/tree/$file" "$work/before"
    sed -i -e "$(filled "$script")" "$work/tree/$file"
    if cmp -s "$work/before" "$work/tree/$file"; then
      echo "$name: not planted: the sed script changes nothing in $file"
      failures=$((failures + 1))
      continue
    fi
  fi
  wanted=$(filled "$expect")
  status=0
  bash "$check" "$work/tree" "${folders[@]}" >"$work/out" 2>&1 || status=$?
  if [ "$status" -eq 1 ] && grep -qxF -- "$wanted" "$work/out"; then
    echo "$name: refused, as it must be"
  else
    echo "$name: status $status, and not the line"
    echo "  $wanted"
    echo "but:"
    sed 's/^/  /' "$work/out"
    failures=$((failures + 1))
  fi
done <<'FAULTS'
a_see_also_that_leaves_a_program_out~PAGE~/^\.BR LAST (1)/d~PAGE: SEE ALSO leaves out LAST: add the line `.BR LAST (1)` (a comma after every such line but the last), in the order of LIST
a_see_also_that_names_no_program~PAGE~/^\.SH SEE ALSO/a .BR vornask-gone (1),~PAGE: SEE ALSO names vornask-gone, which LIST does not hold: take it out
a_see_also_out_of_order~PAGE~/^\.SH SEE ALSO/a .BR LAST (1),~PAGE: SEE ALSO names them in the order LAST OTHERS: put them in the order of LIST, OTHERS
a_table_that_leaves_a_program_out~README.md~/^| `SECOND` |/d~README.md: the table of programs leaves out SECOND: add a row "| `SECOND` | what it does |", in the order of LIST
a_table_row_of_no_program~README.md~/^| `FIRST` |/i | `vornask-gone` | gone |~README.md: the table of programs names vornask-gone, which LIST does not hold: take it out
a_table_out_of_order~README.md~/^| `FIRST` |/{h;d};/^| `SECOND` |/G~README.md: the table of programs names them in the order SECOND FIRSTREST: put them in the order of LIST, FIRST SECONDREST
no_table_of_programs~README.md~s/^| program | what it does |$/| name | what it does |/~README.md has no table of programs (its heading "| program | what it does |"): put it back, a row for each program
a_description_that_counts_them~tests/install/debian/control~s/^Description: /&three /~tests/install/debian/control:DESCRIPTION: counts the programs ("Description: three small interactive console calculators"): say it without the number, so that it holds for every program of LIST
a_readme_that_counts_them~README.md~1a All 3 programs are small.~README.md:2: counts the programs ("All 3 programs are small."): say it without the number, so that it holds for every program of LIST
a_new_program_in_the_list_alone~-~-~README.md: the table of programs leaves out vornask-added: add a row "| `vornask-added` | what it does |", in the order of LIST
FAULTS
[ "$failures" -eq 0 ]
