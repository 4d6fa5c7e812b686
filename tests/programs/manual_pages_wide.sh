#!/bin/sh
# manual_pages.sh names the line of the page's source that renders too wide: a copy of
# PAGE whose first line of a block between .nf and .fi is made wider than 80 columns must fail
# it with that line's number.
#   manual_pages_wide.sh MANUAL_PAGES_SH PAGE
if ! command -v man >/dev/null; then
  echo "skipped: man (man-db) is not installed"
  exit 77
fi
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
copy=$work/$(basename "$2")
line=$(grep -n -x -F .nf "$2" | head -n 1 | cut -d: -f1)
line=$((line + 1))
awk -v n="$line" 'NR == n { $0 = $0 "\\fBwidened\\fP"; while (length($0) < 110) $0 = $0 "\\~x" } { print }' \
  "$2" >"$copy"
if out=$(sh "$1" "$copy"); then
  echo "manual_pages.sh passes a page with a line wider than 80 columns:"
  sed -n "${line}p" "$copy"
  exit 1
fi
echo "$out"
case $out in
  *"$copy:$line: renders "*) exit 0 ;;
esac
echo "manual_pages.sh does not name $copy:$line, the line too wide"
exit 1
