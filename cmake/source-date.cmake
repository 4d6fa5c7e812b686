# The time that every file of a package carries, so that two builds of one commit give
# the same bytes: SOURCE_DATE_EPOCH from the environment where it is set; otherwise the
# last commit's time (the committer's, which an amend or a rebase moves on, not the
# author's), from git where `source` is the top of a work tree of its own, also when it is
# reached through a symbolic link; otherwise packaging/source-date, where git archive
# wrote it into a source tarball. A tarball unpacked inside some other checkout must not
# take that checkout's time. Empty where none of them gives a time. Nothing is printed.
function(vornask_source_date_epoch source out)
  set(epoch "$ENV{SOURCE_DATE_EPOCH}")
  if(NOT epoch)
    find_package(Git QUIET)
    if(Git_FOUND)
      execute_process(COMMAND ${GIT_EXECUTABLE} rev-parse --show-toplevel
        WORKING_DIRECTORY "${source}"
        OUTPUT_VARIABLE top OUTPUT_STRIP_TRAILING_WHITESPACE
        RESULT_VARIABLE status ERROR_QUIET)
      file(REAL_PATH "${source}" real_source)
      if(status EQUAL 0 AND IS_DIRECTORY "${top}")
        file(REAL_PATH "${top}" top)
      endif()
      if(status EQUAL 0 AND top STREQUAL real_source)
        execute_process(COMMAND ${GIT_EXECUTABLE} log -1 --format=%ct
          WORKING_DIRECTORY "${source}"
          OUTPUT_VARIABLE epoch OUTPUT_STRIP_TRAILING_WHITESPACE ERROR_QUIET)
      endif()
    endif()
  endif()
  if(NOT epoch AND EXISTS "${source}/packaging/source-date")
    file(STRINGS "${source}/packaging/source-date" archived LIMIT_COUNT 1)
    if(archived MATCHES "^[0-9]+$")
      set(epoch ${archived})
    endif()
  endif()
  set(${out} "${epoch}" PARENT_SCOPE)
endfunction()

# Run as a script, it prints the time for SOURCE:
#   cmake -DSOURCE=folder -P cmake/source-date.cmake
if(CMAKE_SCRIPT_MODE_FILE STREQUAL CMAKE_CURRENT_LIST_FILE)
  vornask_source_date_epoch("${SOURCE}" epoch)
  execute_process(COMMAND ${CMAKE_COMMAND} -E echo "${epoch}")
endif()
