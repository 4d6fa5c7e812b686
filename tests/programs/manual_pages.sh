#!/bin/sh
# Checks each manual page given: man renders it without a warning, every rendered line
# fits 80 columns in a plain ASCII and in a UTF-8 locale, and the ASCII rendering has no
# stand-in for a glyph that ASCII lacks (such as <sqrt>).
if ! command -v man >/dev/null; then
  echo "skipped: man (man-db) is not installed"
  exit 77
fi
status=0
for page in "$@"; do
  warnings=$(man --warnings -l "$page" 2>&1 >/dev/null)
  if [ -n "$warnings" ]; then
    echo "$page: $warnings"
    status=1
  fi
  for locale in C C.UTF-8; do
    width=$(LANG=$locale LC_ALL=$locale MANWIDTH=80 man -l "$page" 2>/dev/null | LC_ALL=C.UTF-8 wc -L)
    if [ "$width" -gt 80 ]; then
      echo "$page: a line $width columns wide in the $locale locale"
      status=1
    fi
  done
  stand_ins=$(LANG=C LC_ALL=C MANWIDTH=80 man -l "$page" 2>/dev/null | grep -E '<[a-z]+>')
  if [ -n "$stand_ins" ]; then
    echo "$page: glyphs ASCII lacks: $stand_ins"
    status=1
  fi
done
exit $status
