# For the checks that bootstrap a Debian root of this machine's own release
# (readme_check.sh, distribution_check.sh): sourced, bash.

# This machine's release by its code name (bookworm), or nothing where /etc/os-release
# names none.
debian_suite() {
  [ -r /etc/os-release ] && (. /etc/os-release && echo "${VERSION_CODENAME:-}")
}

# The mirror that this machine's own apt sources name for the release SUITE, in the
# one-line format or the deb822 one; nothing where they name none.
debian_mirror() {
  {
    cat /etc/apt/sources.list 2>/dev/null | awk -v suite="$1" \
      '$1 == "deb" { for (i = 2; i <= NF; i++) if ($i !~ /^\[/ && $(i + 1) == suite) { print $i; exit } }'
    for f in /etc/apt/sources.list.d/*.sources; do
      [ -f "$f" ] || continue
      awk -v suite="$1" '
        /^[ \t]*$/ { if (uri != "" && has) { print uri; exit } uri = ""; has = 0; next }
        /^URIs:/ { uri = $2 }
        /^Suites:/ { for (i = 2; i <= NF; i++) if ($i == suite) has = 1 }
        END { if (uri != "" && has) print uri }' "$f"
    done
  } | head -n 1
}

# debian_bootstrap VARIANT SUITE ROOT MIRROR: debootstrap --variant=VARIANT into the empty
# folder ROOT, in a mount namespace of its own, so that no mount it makes is left behind;
# its log shown where it fails.
debian_bootstrap() {
  local log
  log=$(mktemp)
  unshare -m sh -c 'mount --make-rprivate / && exec debootstrap --variant="$1" "$2" "$3" "$4"' sh \
    "$@" >"$log" 2>&1 || {
    tail -n 20 "$log"
    rm -f "$log"
    return 1
  }
  rm -f "$log"
}
