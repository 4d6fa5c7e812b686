# What the configure step refuses, one row a case, each in a cmake of its own: a changelog
# whose newest entry is not for the project's version exactly (cmake/changelog.cmake), and
# a row of cmake/targets.txt without its ten columns (cmake/target.cmake, run on a copy
# of the table). Beside each refusal, the same check on input without the fault must pass,
# so that what stops it is the fault.
#   cmake -DSOURCE=<source folder> -DWORK=<folder> -P configure_refusals.cmake
cmake_minimum_required(VERSION 3.25)

# One case, in the cmake that the rows below start.
if(DEFINED CHANGELOG)
  include(${SOURCE}/cmake/changelog.cmake)
  vornask_changelog_names(${CHANGELOG} ${VERSION})
  return()
elseif(DEFINED TABLE)
  include(${TABLE}/target.cmake)
  vornask_target_row(${TARGET})
  if(NOT VORNASK_TARGET_FOUND)
    message(FATAL_ERROR "no row for ${TARGET}")
  endif()
  return()
endif()

file(REMOVE_RECURSE ${WORK})
file(MAKE_DIRECTORY ${WORK})
set(failures "")

# Runs the case given by the -D arguments after NAME and EXPECT: it must pass where EXPECT
# is empty, and otherwise fail saying EXPECT (a regular expression, matched against the output with each run of
# blanks and line ends as one blank).
function(case name expect)
  execute_process(COMMAND ${CMAKE_COMMAND} -DSOURCE=${SOURCE} ${ARGN} -P ${CMAKE_CURRENT_LIST_FILE}
    RESULT_VARIABLE status OUTPUT_VARIABLE output ERROR_VARIABLE output)
  # A message as one line, however CMake wrapped it.
  string(REGEX REPLACE "[ \n]+" " " output "${output}")
  if(expect STREQUAL "" AND NOT status EQUAL 0)
    set(wrong "refused, but must pass:\n${output}")
  elseif(NOT expect STREQUAL "" AND status EQUAL 0)
    set(wrong "accepted, but must be refused (${expect})")
  elseif(NOT expect STREQUAL "" AND NOT output MATCHES "${expect}")
    set(wrong "refused, but not for the reason expected (${expect}):\n${output}")
  else()
    message(STATUS "${name}: as expected")
    return()
  endif()
  message(STATUS "${name}: ${wrong}")
  set(failures "${failures} ${name}" PARENT_SCOPE)
endfunction()

# The changelog: its first line, the project's version, and what configure says.
set(entry "unstable")
set(not_for "not with an entry for version")
foreach(row IN ITEMS
    "same|vornask (1.0.0) ${entry}|1.0.0|"
    "version_shorter_than_the_entry|vornask (1.0.0) ${entry}|1.0|${not_for} 1\\.0 "
    "version_longer_than_the_entry|vornask (1.0) ${entry}|1.0.0|${not_for} 1\\.0\\.0 "
    "other_characters_for_the_points|vornask (1x0y0) ${entry}|1.0.0|${not_for} 1\\.0\\.0 "
    "another_package|vornask-tools (1.0.0) ${entry}|1.0.0|${not_for} 1\\.0\\.0 ")
  string(REPLACE "|" ";" fields "${row}")
  list(GET fields 0 name)
  list(GET fields 1 line)
  list(GET fields 2 version)
  list(GET fields 3 expect)
  file(WRITE ${WORK}/changelog-${name} "${line}; urgency=medium\n\n  * A change.\n")
  case(changelog_${name} "${expect}" -DCHANGELOG=${WORK}/changelog-${name} -DVERSION=${version})
endforeach()

# The table of targets: each of its rows as it stands, and its first row with an eleventh column
# and with its last one left out.
file(STRINGS ${SOURCE}/cmake/targets.txt rows REGEX "^[^# \t]")
foreach(row IN LISTS rows)
  string(REGEX MATCH "^[^ \t]+" target "${row}")
  case(table_row_${target} "" -DTABLE=${SOURCE}/cmake -DTARGET=${target})
endforeach()
list(GET rows 0 first)
string(REGEX MATCH "^[^ \t]+" target "${first}")
string(REGEX REPLACE "[ \t]+[^ \t]+$" "" shorter "${first}")
foreach(shape IN ITEMS "eleventh_column:${first} more" "last_column_left_out:${shorter}")
  string(REGEX MATCH "^[^:]+" name "${shape}")
  string(REGEX REPLACE "^[^:]+:" "" changed "${shape}")
  set(table ${WORK}/table-${name})
  file(COPY ${SOURCE}/cmake/target.cmake DESTINATION ${table})
  file(READ ${SOURCE}/cmake/targets.txt text)
  string(REPLACE "${first}" "${changed}" text "${text}")
  file(WRITE ${table}/targets.txt "${text}")
  case(table_${name} "the row of ${target} has not 10 columns" -DTABLE=${table} -DTARGET=${target})
endforeach()

file(REMOVE_RECURSE ${WORK})
if(failures)
  message(FATAL_ERROR "not as expected:${failures}")
endif()
