# Building the Debian package of the build in BUILD where dpkg-shlibdeps is not on the PATH
# must stop with a message that says what to install, and write no package: a package
# without its Depends line would install where it cannot run. It must stop for want of
# dpkg-shlibdeps alone: the PATH holds every other program of /usr/bin and /bin, and the
# same PATH with dpkg-shlibdeps builds the package. Built under umask 077, that package's
# folders still have the usual mode 0755.
set(work ${BUILD}/tests/package-check)
file(REMOVE_RECURSE ${work})
set(path ${work}/path)
execute_process(COMMAND sh ${CMAKE_CURRENT_LIST_DIR}/path_without.sh ${path} dpkg-shlibdeps
  /usr/bin /bin COMMAND_ERROR_IS_FATAL ANY)

# Runs cpack with the PATH of links, under umask 077; sets `status`, `output` and
# `packages` in the caller.
macro(package out)
  execute_process(COMMAND sh -c "umask 077 && exec \"$@\"" sh ${CMAKE_COMMAND} -E env PATH=${path}
    ${CPACK} -G DEB --config ${BUILD}/CPackConfig.cmake -B ${work}/${out}
    RESULT_VARIABLE status OUTPUT_VARIABLE output ERROR_VARIABLE output)
  file(GLOB packages ${work}/${out}/*.deb)
endmacro()

package(without)
if(status EQUAL 0 OR packages)
  message(FATAL_ERROR "cpack without dpkg-shlibdeps gave status ${status} and wrote "
                      "\"${packages}\":\n${output}")
endif()
if(NOT output MATCHES "install dpkg-dev")
  message(FATAL_ERROR "cpack without dpkg-shlibdeps does not say to install dpkg-dev:\n${output}")
endif()

find_program(shlibdeps dpkg-shlibdeps PATHS /usr/bin /bin NO_DEFAULT_PATH NO_CACHE)
if(NOT shlibdeps)
  file(REMOVE_RECURSE ${work})
  message(STATUS "skipped: no dpkg-shlibdeps in /usr/bin or /bin to build the package with")
  return()
endif()
file(CREATE_LINK ${shlibdeps} ${path}/dpkg-shlibdeps SYMBOLIC)
package(with)
list(LENGTH packages count)
if(NOT status EQUAL 0 OR NOT count EQUAL 1)
  message(FATAL_ERROR "cpack with every program of /usr/bin and /bin gave status ${status} "
                      "and wrote \"${packages}\":\n${output}")
endif()
execute_process(COMMAND dpkg-deb -c ${packages} OUTPUT_VARIABLE contents COMMAND_ERROR_IS_FATAL ANY)
string(REGEX MATCHALL "(^|\n)d[^\n]*" folders "${contents}")
foreach(folder IN LISTS folders)
  if(NOT folder MATCHES "^\n?drwxr-xr-x ")
    message(FATAL_ERROR "the package built under umask 077 holds a folder of another mode "
                        "than drwxr-xr-x:\n${contents}")
  endif()
endforeach()
if(NOT folders)
  message(FATAL_ERROR "dpkg-deb -c shows no folder in the package:\n${contents}")
endif()
file(REMOVE_RECURSE ${work})
