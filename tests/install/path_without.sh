#!/bin/sh
# Fills FOLDER with a symbolic link to each command of the folders FROM, the first folder
# holding a name winning, but for the command NAME: a PATH of this machine's commands
# without that one.
#
#   path_without.sh FOLDER NAME FROM...
set -eu
folder=$1 name=$2
shift 2
mkdir -p "$folder"
for from in "$@"; do
  for command in "$from"/*; do
    base=${command##*/}
    [ "$base" = "$name" ] || [ -e "$folder/$base" ] || [ -L "$folder/$base" ] ||
      ln -s "$command" "$folder/$base"
  done
done
