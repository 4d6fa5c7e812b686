# The steps of tests/install/release_check.sh that run alone on one file or folder each, so that
# tests/install/planted_defects.sh can show each of them failing on a defect planted in its input
# (sourced: . tests/install/release_check_steps.sh). Bash. A step that finds a fault says so in
# one line on standard error, "release_check: ...", and exits with status 1.

failed() {
  echo "release_check: $*" >&2
  exit 1
}

# What the release's builds in BUILDS say of it: the target of this machine's own package
# (native_target), the version (version) and the programs (programs).
release_facts() {
  local target
  host=$(dpkg --print-architecture)
  native_target=
  for target in $(targets release=deb); do
    [ "$(target_field "$target" debian)" = "$host" ] && native_target=$target
  done
  version=$(sed -n 's/^CMAKE_PROJECT_VERSION:STATIC=//p' "$1/$native_target/CMakeCache.txt")
  mapfile -t programs < <(built_programs "$1/$native_target")
}

# The Debian package DEB is silent under lintian --pedantic: lintian's status says only
# whether it found an error, so any tag at all on standard output fails, a warning or a
# pedantic one too. (As root lintian warns about that on standard error.)
lintian_silent() {
  local deb=$1 tags
  tags=$(lintian --pedantic -I "$deb" 2>/dev/null) || failed "lintian fails on $deb: $tags"
  [ -z "$tags" ] || failed "lintian on $deb: $tags"
}

# Each program given is linked statically and stripped, as file(1) sees it.
static_and_stripped() {
  local program
  for program in "$@"; do
    file "$program" | grep -q 'statically linked, stripped' ||
      failed "${program##*/} is not linked statically and stripped: $(file "$program")"
  done
}

# The Windows zip ZIP holds exactly its folder FOLDER with LICENSE, README.md and each
# program given as NAME.exe and its page as NAME.txt, in the order of their names.
zip_in_order() {
  local zip=$1 folder=$2 names expected
  shift 2
  names=$(unzip -Z1 "$zip")
  expected=$(
    printf "$folder/%s\n" LICENSE README.md
    printf "$folder/%s.exe\n" "$@"
    printf "$folder/%s.txt\n" "$@"
  )
  expected=$(LC_ALL=C sort <<<"$expected")
  [ "$names" = "$expected" ] || failed "$folder.zip holds, in this order: $names"
}

# The source tarball TARBALL (NAME.tar.gz, holding the folder NAME), unpacked inside
# another checkout whose last commit is of another time and configured there, takes the
# time of the commit it was made of, COMMIT_TIME, and not that checkout's. WORK is a
# folder for it that does not exist yet.
source_time_inside_checkout() {
  local tarball=$1 commit_time=$2 work=$3 folder time
  folder=$(basename "$tarball" .tar.gz)
  mkdir "$work"
  git init -q "$work/outer"
  GIT_COMMITTER_DATE=@1000000000 git -C "$work/outer" -c user.name=other \
    -c user.email=other@example.org commit -q --allow-empty -m other
  tar -xzf "$tarball" -C "$work/outer"
  env -u SOURCE_DATE_EPOCH cmake -S "$work/outer/$folder" -B "$work/build" -DBUILD_TESTING=OFF \
    >/dev/null
  time=$(sed -n 's/^ *set(ENV{SOURCE_DATE_EPOCH} "\([0-9]*\)")$/\1/p' "$work/build/cpack-options.cmake")
  [ "$time" = "$commit_time" ] ||
    failed "unpacked inside another checkout, the source takes the time \"$time\"," \
      "not its commit's ($commit_time)"
}

# Runs release.sh in the clone given, into the folder given; it must fail with a message
# matching the pattern, and the folder must hold afterwards what it held before. Its
# output goes to $work/refusal.
refuses() {
  local clone=$1 dir=$2 pattern=$3 before after status=0
  before=$(ls -A "$dir" 2>/dev/null || echo absent)
  (cd "$clone" && bash packaging/release.sh "$dir") >"$work/refusal" 2>&1 || status=$?
  after=$(ls -A "$dir" 2>/dev/null || echo absent)
  if [ "$status" -eq 0 ] || ! grep -q -- "$pattern" "$work/refusal" || [ "$before" != "$after" ]; then
    cat "$work/refusal"
    failed "release.sh did not refuse as it should (status $status, \"$pattern\", the folder" \
      "held \"$before\", then \"$after\")"
  fi
  echo "refused: $(grep -m 1 -- "$pattern" "$work/refusal")"
}

# The release.sh of the clone given refuses FOLDER (which must not exist yet) once it holds
# a file.
refuses_non_empty() {
  local clone=$1 full=$2
  mkdir "$full"
  echo other >"$full/other"
  refuses "$clone" "$full" "is not empty"
}
