# Building the Debian package of the build in BUILD where dpkg-shlibdeps or file is not on
# the PATH must stop with a message that says what to install, and write no package: a
# package without its Depends line would install where it cannot run, and cpack finds the
# programs for dpkg-shlibdeps with file. It must stop for want of that one program alone:
# the PATH holds every other program of /usr/bin and /bin, and the PATH with both builds
# the package. Built under umask 077, that package's folders still have the usual mode
# 0755, and its Installed-Size is the one dpkg-gencontrol counts for its files.
set(work ${BUILD}/tests/package-check)
file(REMOVE_RECURSE ${work})

# Runs cpack with a PATH of links to /usr/bin and /bin without the program NAME (none for
# a PATH of all), under umask 077; sets `status`, `output` and `packages` in the caller.
macro(package out name)
  execute_process(COMMAND sh ${CMAKE_CURRENT_LIST_DIR}/path_without.sh ${work}/path-${out} "${name}"
    /usr/bin /bin COMMAND_ERROR_IS_FATAL ANY)
  execute_process(COMMAND sh -c "umask 077 && exec \"$@\"" sh ${CMAKE_COMMAND} -E env
    PATH=${work}/path-${out} ${CPACK} -G DEB --config ${BUILD}/CPackConfig.cmake -B ${work}/${out}
    RESULT_VARIABLE status OUTPUT_VARIABLE output ERROR_VARIABLE output)
  file(GLOB packages ${work}/${out}/*.deb)
endmacro()

# cpack without the program NAME must stop, saying to install PACKAGE.
function(refused name package)
  package(without-${name} ${name})
  if(status EQUAL 0 OR packages)
    message(FATAL_ERROR "cpack without ${name} gave status ${status} and wrote "
                        "\"${packages}\":\n${output}")
  endif()
  if(NOT output MATCHES "install ${package}")
    message(FATAL_ERROR "cpack without ${name} does not say to install ${package}:\n${output}")
  endif()
endfunction()

refused(dpkg-shlibdeps dpkg-dev)
find_program(shlibdeps dpkg-shlibdeps PATHS /usr/bin /bin NO_DEFAULT_PATH NO_CACHE)
if(NOT shlibdeps)
  file(REMOVE_RECURSE ${work})
  message(STATUS "skipped: no dpkg-shlibdeps in /usr/bin or /bin to build the package with")
  return()
endif()
refused(file file)
package(with "")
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

# Installed-Size as dpkg-gencontrol (of dpkg-dev, as dpkg-shlibdeps) counts it for the
# package's files, unpacked: each file's size in KiB rounded up, one for each folder.
set(tree ${work}/tree)
file(MAKE_DIRECTORY ${tree}/files)
execute_process(COMMAND dpkg-deb -x ${packages} ${tree}/files COMMAND_ERROR_IS_FATAL ANY)
file(WRITE ${tree}/debian/control "Source: vornask
Maintainer: The vornask developers <developers@vornask.example.org>

Package: vornask
Architecture: any
Description: vornask
 vornask
")
file(READ ${CMAKE_CURRENT_LIST_DIR}/../../packaging/changelog changelog)
file(WRITE ${tree}/debian/changelog "${changelog}")
execute_process(COMMAND dpkg-gencontrol -Pfiles -O -f${tree}/files.list WORKING_DIRECTORY ${tree}
  OUTPUT_VARIABLE control ERROR_VARIABLE errors COMMAND_ERROR_IS_FATAL ANY)
execute_process(COMMAND dpkg-deb -f ${packages} Installed-Size OUTPUT_VARIABLE size
  OUTPUT_STRIP_TRAILING_WHITESPACE COMMAND_ERROR_IS_FATAL ANY)
if(NOT control MATCHES "\nInstalled-Size: ([0-9]+)\n" OR NOT CMAKE_MATCH_1 STREQUAL size)
  message(FATAL_ERROR "the package's Installed-Size is ${size}; dpkg-gencontrol counts "
                      "\"${CMAKE_MATCH_1}\" for its files:\n${control}${errors}")
endif()
file(REMOVE_RECURSE ${work})
