# Every time in the Debian package of the build in BUILD, read from the package itself (the
# headers of its ar members, and every entry of control.tar and data.tar): with
# SOURCE_DATE_EPOCH unset, CONFIGURED_EPOCH, the time the configure step found for the
# source (by cmake/source-date.cmake, whose rule tests/install/source_date_check.sh tries: the
# commit's time in a work tree, packaging/source-date in a source tarball); with it set,
# its value. Each package is written into a folder of its own.
set(work ${BUILD}/tests/package-times)
file(REMOVE_RECURSE ${work})
if(CONFIGURED_EPOCH STREQUAL "")
  message(STATUS "skipped: neither git nor packaging/source-date gave the source a time")
  return()
endif()
find_program(dpkg_deb dpkg-deb)
find_program(tar tar)
find_program(shlibdeps dpkg-shlibdeps)
if(NOT dpkg_deb OR NOT tar OR NOT shlibdeps)
  message(STATUS "skipped: building and reading the package needs dpkg-deb, "
                 "dpkg-shlibdeps and tar")
  return()
endif()
set(unset_epoch ${CONFIGURED_EPOCH})
# A time far from any commit's: 2001-09-09 01:46:40 UTC.
set(set_epoch 1000000000)
foreach(row IN ITEMS unset set)
  if(row STREQUAL "unset")
    set(env --unset=SOURCE_DATE_EPOCH)
    set(epoch ${unset_epoch})
  else()
    set(env SOURCE_DATE_EPOCH=${set_epoch})
    set(epoch ${set_epoch})
  endif()
  execute_process(COMMAND ${CMAKE_COMMAND} -E env ${env}
    ${CPACK} -G DEB --config ${BUILD}/CPackConfig.cmake -B ${work}/${row}
    RESULT_VARIABLE status OUTPUT_VARIABLE output ERROR_VARIABLE output)
  file(GLOB deb ${work}/${row}/*.deb)
  list(LENGTH deb count)
  if(NOT status EQUAL 0 OR NOT count EQUAL 1)
    message(FATAL_ERROR "cpack with SOURCE_DATE_EPOCH ${row} gave status ${status} and "
                        "wrote \"${deb}\":\n${output}")
  endif()
  set(wrong "")

  # The ar members: after "!<arch>\n", each a header of 60 bytes (the name in 16, the time
  # in 12, then owner, group and mode in 20, the size in 10, and 2 more) and its bytes,
  # padded to an even size.
  file(SIZE ${deb} size)
  set(offset 8)
  set(members "")
  while(offset LESS size)
    file(READ ${deb} header OFFSET ${offset} LIMIT 60)
    string(SUBSTRING "${header}" 0 16 name)
    string(SUBSTRING "${header}" 16 12 time)
    string(SUBSTRING "${header}" 48 10 length)
    string(STRIP "${name}" name)
    string(STRIP "${time}" time)
    string(STRIP "${length}" length)
    list(APPEND members ${name})
    if(NOT time STREQUAL epoch)
      list(APPEND wrong "${name} (ar) ${time}")
    endif()
    math(EXPR offset "${offset} + 60 + ${length} + ${length} % 2")
  endwhile()
  if(NOT members MATCHES "^debian-binary;control\\.tar\\.[a-z]+;data\\.tar\\.[a-z]+$")
    message(FATAL_ERROR "${deb} holds the members \"${members}\"")
  endif()

  # Every entry of both archives, listed with its time in UTC to the second.
  set(ENV{SOURCE_DATE_EPOCH} ${epoch})
  string(TIMESTAMP shown "%Y-%m-%d %H:%M:%S" UTC)  # the time of SOURCE_DATE_EPOCH
  unset(ENV{SOURCE_DATE_EPOCH})
  foreach(part IN ITEMS ctrl-tarfile fsys-tarfile)
    execute_process(COMMAND ${dpkg_deb} --${part} ${deb}
      COMMAND ${tar} --utc --full-time -tvf -
      OUTPUT_VARIABLE listing RESULT_VARIABLE status)
    string(REGEX REPLACE "\n$" "" listing "${listing}")
    string(REPLACE "\n" ";" entries "${listing}")
    list(LENGTH entries count)
    if(NOT status EQUAL 0 OR count LESS 2)
      message(FATAL_ERROR "dpkg-deb --${part} ${deb} | tar -tv gave status ${status}:\n"
                          "${listing}")
    endif()
    foreach(entry IN LISTS entries)
      if(NOT entry MATCHES " ${shown} ")
        list(APPEND wrong "${entry}")
      endif()
    endforeach()
  endforeach()
  if(wrong)
    list(JOIN wrong "\n" wrong)
    message(FATAL_ERROR "with SOURCE_DATE_EPOCH ${row}, every time in ${deb} should be "
                        "${epoch} (${shown} UTC), but not these:\n${wrong}")
  endif()
  message(STATUS "SOURCE_DATE_EPOCH ${row}: every time in the package is ${epoch} (${shown} UTC)")
endforeach()
file(REMOVE_RECURSE ${work})
