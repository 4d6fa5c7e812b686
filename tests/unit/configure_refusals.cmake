# What the configure step refuses, one row a case, each in a cmake of its own: a changelog
# whose newest entry is not for the project's version exactly (cmake/changelog.cmake), and
# a row of cmake/targets.txt without its ten columns (cmake/target.cmake, run on a copy
# of the table), where each target's row must be read whole, whatever the rows around it;
# a VORNASK_UNINSTALL that is not one of its choices, and a program without a test of its
# own (the project configured, the second on a copy of the source without that test).
# Beside each refusal, the same check on input without the fault must pass, so that what
# stops it is the fault.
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
  # Every column as the row whose first column is the target writes it.
  file(STRINGS ${TABLE}/targets.txt rows REGEX "^[^# \t]")
  foreach(row IN LISTS rows)
    string(REGEX REPLACE "[ \t]+" ";" fields "${row}")
    list(GET fields 0 first)
    if(first STREQUAL TARGET)
      set(index 1)
      foreach(column DEBIAN MULTIARCH RUNNER RELEASE SQRT PROVED COMPILER PACKAGES)
        list(GET fields ${index} value)
        if(NOT VORNASK_TARGET_${column} STREQUAL value)
          message(FATAL_ERROR "${TARGET}: ${column} read as ${VORNASK_TARGET_${column}}, "
                              "but its row says ${value}")
        endif()
        math(EXPR index "${index} + 1")
      endforeach()
    endif()
  endforeach()
  return()
elseif(DEFINED CONFIGURE)
  # The project configured in the folder CONFIGURE with the -D arguments of OPTIONS (a
  # list), its output passed on.
  execute_process(COMMAND ${CMAKE_COMMAND} -S ${SOURCE} -B ${CONFIGURE} ${OPTIONS}
    RESULT_VARIABLE status OUTPUT_VARIABLE output ERROR_VARIABLE output)
  message("${output}")
  if(NOT status EQUAL 0)
    message(FATAL_ERROR "configure failed")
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
    "another_package|vornask-tools (1.0.0) ${entry}|1.0.0|${not_for} 1\\.0\\.0 "
    "a_name_that_ends_in_the_package_s|libvornask (1.0.0) ${entry}|1.0.0|${not_for} 1\\.0\\.0 "
    "no_blank_after_the_version|vornask (1.0.0)${entry}|1.0.0|${not_for} 1\\.0\\.0 ")
  string(REPLACE "|" ";" fields "${row}")
  list(GET fields 0 name)
  list(GET fields 1 line)
  list(GET fields 2 version)
  list(GET fields 3 expect)
  file(WRITE ${WORK}/changelog-${name} "${line}; urgency=medium\n\n  * A change.\n")
  case(changelog_${name} "${expect}" -DCHANGELOG=${WORK}/changelog-${name} -DVERSION=${version})
endforeach()
# The refusal quotes the line as it stands, its semicolon as it is.
file(WRITE ${WORK}/changelog-quoted "vornask (1.0.1) unstable; urgency=medium\n\n  * A change.\n")
case(changelog_line_quoted_as_it_stands
  "starts with \"vornask \\(1\\.0\\.1\\) unstable; urgency=medium\", not with an entry for version 1\\.0\\.0 "
  -DCHANGELOG=${WORK}/changelog-quoted -DVERSION=1.0.0)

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

# The two rows whose target starts with the other's (arm-linux-gnueabi, arm-linux-gnueabihf)
# swapped: each still reads its own row.
set(table ${WORK}/table-arm_rows_swapped)
file(COPY ${SOURCE}/cmake/target.cmake DESTINATION ${table})
file(READ ${SOURCE}/cmake/targets.txt text)
string(REGEX MATCH "\narm-linux-gnueabihf [^\n]*" hard "${text}")
string(REGEX MATCH "\narm-linux-gnueabi [^\n]*" soft "${text}")
string(REPLACE "${hard}" "@hard@" text "${text}")
string(REPLACE "${soft}" "${hard}" text "${text}")
string(REPLACE "@hard@" "${soft}" text "${text}")
file(WRITE ${table}/targets.txt "${text}")
foreach(target IN ITEMS arm-linux-gnueabi arm-linux-gnueabihf)
  case(table_arm_rows_swapped_${target} "" -DTABLE=${table} -DTARGET=${target})
endforeach()

# VORNASK_UNINSTALL: one of its choices configures; a word that only starts or ends with
# one is refused, saying which words it takes. One folder for all, whose first configure
# (the choice that passes) the others reuse.
set(build ${WORK}/uninstall)
set(refused "VORNASK_UNINSTALL is \"@\": it must be AUTO, ON or OFF")
foreach(row IN ITEMS "ON|" "AUTOMATIC|${refused}" "NOTON|${refused}" "off|${refused}")
  string(REPLACE "|" ";" fields "${row}")
  list(GET fields 0 value)
  list(GET fields 1 expect)
  string(REPLACE "@" "${value}" expect "${expect}")
  case(uninstall_${value} "${expect}" -DCONFIGURE=${build}
    "-DOPTIONS=-DVORNASK_UNINSTALL=${value}\\;-DBUILD_TESTING=OFF")
endforeach()

# A program without a test of its own stops the configure of its tests, saying which file
# to add and where the recipe is; the source as it is configures them.
file(STRINGS ${SOURCE}/CMakeLists.txt programs REGEX "^set\\(VORNASK_PROGRAMS ")
string(REGEX REPLACE "^set\\(VORNASK_PROGRAMS ([^ )]+).*" "\\1" program "${programs}")
set(copy ${WORK}/without-a-test)
file(GLOB entries RELATIVE ${SOURCE} ${SOURCE}/*)
# The source without its git folder and its build folders (a distribution's obj-* among
# them), this test's own included.
foreach(entry IN LISTS entries)
  if(NOT entry STREQUAL ".git" AND NOT EXISTS ${SOURCE}/${entry}/CMakeCache.txt)
    file(COPY ${SOURCE}/${entry} DESTINATION ${copy})
  endif()
endforeach()
file(REMOVE ${copy}/${program}/${program}_test.cpp)
case(tests_configured "" -DCONFIGURE=${WORK}/with-the-tests "-DOPTIONS=-DBUILD_TESTING=ON")
case(program_without_a_test_of_its_own
  "vornask-${program} has no tests of its own: add ${program}/${program}_test.cpp \\(DEVELOPING.md, \"Add a program\"\\)"
  -DSOURCE=${copy} -DCONFIGURE=${WORK}/without-a-test-build "-DOPTIONS=-DBUILD_TESTING=ON")

file(REMOVE_RECURSE ${WORK})
if(failures)
  message(FATAL_ERROR "not as expected:${failures}")
endif()
