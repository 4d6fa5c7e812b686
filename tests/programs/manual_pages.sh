#!/bin/sh
# Checks each manual page given: man renders it without a warning, every rendered line
# fits 80 columns in a plain ASCII and in a UTF-8 locale, and the ASCII rendering has no
# stand-in for a glyph that ASCII lacks (such as <sqrt>). A line too wide is named by the
# line of the page's source that it comes from (the one that holds the rendered line's
# rarest word in that source), and shown as rendered.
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
    rendering=$(LANG=$locale LC_ALL=$locale MANWIDTH=80 man -l "$page" 2>/dev/null)
    width=$(printf '%s\n' "$rendering" | LC_ALL=C.UTF-8 wc -L)
    [ "$width" -gt 80 ] || continue
    status=1
    rendered=0
    printf '%s\n' "$rendering" | while IFS= read -r text; do
      rendered=$((rendered + 1))
      width=$(printf '%s\n' "$text" | LC_ALL=C.UTF-8 wc -L)
      [ "$width" -gt 80 ] || continue
      # The source line that holds the rarest of the rendered line's words.
      where="rendered line $rendered"
      best=0
      for word in $text; do
        count=$(grep -c -F -e "$word" "$page")
        if [ "$count" -gt 0 ] && { [ "$best" -eq 0 ] || [ "$count" -lt "$best" ]; }; then
          best=$count
          where="line $(grep -n -F -e "$word" "$page" | head -n 1 | cut -d: -f1)"
        fi
      done
      line=${where#line }
      if [ "$line" != "$where" ]; then
        echo "$page:$line: renders $width columns wide in the $locale locale (80 at most): $text"
      else
        echo "$page: $where renders $width columns wide in the $locale locale (80 at most): $text"
      fi
    done
  done
  stand_ins=$(LANG=C LC_ALL=C MANWIDTH=80 man -l "$page" 2>/dev/null | grep -E '<[a-z]+>')
  if [ -n "$stand_ins" ]; then
    echo "$page: glyphs ASCII lacks: $stand_ins"
    status=1
  fi
done
exit $status
