# Builds one target of a build folder: it must build where EXPECT is empty, and otherwise
# fail with output that matches the regular expression EXPECT.
#   cmake -DBUILD=<folder> -DTARGET=<target> [-DEXPECT=<regex>] -P build_check.cmake
execute_process(COMMAND ${CMAKE_COMMAND} --build ${BUILD} --target ${TARGET}
  RESULT_VARIABLE status OUTPUT_VARIABLE output ERROR_VARIABLE output)
if(EXPECT STREQUAL "")
  if(NOT status EQUAL 0)
    message(FATAL_ERROR "${TARGET} does not build:\n${output}")
  endif()
  message(STATUS "${TARGET} builds")
elseif(status EQUAL 0)
  message(FATAL_ERROR "${TARGET} builds, but must not")
elseif(NOT output MATCHES "${EXPECT}")
  message(FATAL_ERROR "${TARGET} does not build, but not for the reason expected "
                      "(${EXPECT}):\n${output}")
else()
  string(REGEX MATCH "[^\n]*(${EXPECT})[^\n]*" line "${output}")
  message(STATUS "${TARGET} does not build, as it must: ${line}")
endif()
