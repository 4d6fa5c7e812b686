# Building the Debian package of the build in BUILD where dpkg-shlibdeps is not on the PATH
# must stop with a message that says what to install, and write no package: a package
# without its Depends line would install where it cannot run.
set(work ${BUILD}/tests/package-check)
file(REMOVE_RECURSE ${work})
file(MAKE_DIRECTORY ${work}/empty-path)
execute_process(COMMAND ${CMAKE_COMMAND} -E env PATH=${work}/empty-path
  ${CPACK} -G DEB --config ${BUILD}/CPackConfig.cmake -B ${work}/out
  RESULT_VARIABLE status OUTPUT_VARIABLE output ERROR_VARIABLE output)
file(GLOB packages ${work}/out/*.deb)
if(status EQUAL 0 OR packages)
  message(FATAL_ERROR "cpack without dpkg-shlibdeps gave status ${status} and wrote "
                      "\"${packages}\":\n${output}")
endif()
if(NOT output MATCHES "install dpkg-dev")
  message(FATAL_ERROR "cpack without dpkg-shlibdeps does not say to install dpkg-dev:\n${output}")
endif()
file(REMOVE_RECURSE ${work})
