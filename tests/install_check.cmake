# Installs the build in BUILD to a fresh PREFIX and checks that every file is where users
# and man(1) look for it: the programs in bin/, working, and their manual pages in
# share/man/man1/ (compressed where GZIP names gzip), the licence and changelog in
# share/doc/vornask/. Then uninstalls, after another install elsewhere, and checks that
# exactly the installed files went.
file(REMOVE_RECURSE ${PREFIX} ${PREFIX}-work ${PREFIX}-elsewhere)
file(MAKE_DIRECTORY ${PREFIX}-work)
execute_process(COMMAND ${CMAKE_COMMAND} --install ${BUILD} --prefix ${PREFIX}
  OUTPUT_QUIET COMMAND_ERROR_IS_FATAL ANY)

set(suffix "")
if(GZIP)
  set(suffix .gz)
endif()
# Each installed program gets answers it can use, and must end with status 0 and its
# results; in a cross build it runs through EMULATOR.
set(cyclic_input "abcde")
set(cyclic_output "Enter 5 characters: After cyclic exchange:\nbcdea\n")
set(areas_input "3 4 10\n")
set(areas_output "Enter the length of the rectangle: Enter the width of the rectangle: The area of the rectangle is 12.000000\nEnter the diameter of a circle: The area of the circle is 78.539750\n")
set(quadratic_input "1 -3 2\n")
set(quadratic_output "Enter the value of 'a': Enter the value of 'b': Enter the value of 'c': First solution: 2.000000\nSecond solution: 1.000000\n")
foreach(folder_name IN ITEMS cyclic/vornask-cyclic areas/vornask-areas quadratic/vornask-quadratic)
  get_filename_component(name ${folder_name} NAME)
  get_filename_component(folder ${folder_name} DIRECTORY)
  file(WRITE ${PREFIX}-work/input "${${folder}_input}")
  execute_process(COMMAND ${EMULATOR} ${PREFIX}/bin/${name}${SUFFIX}
    INPUT_FILE ${PREFIX}-work/input OUTPUT_VARIABLE output ERROR_VARIABLE errors
    RESULT_VARIABLE status)
  string(REPLACE "\r\n" "\n" output "${output}")
  if(NOT status STREQUAL "0" OR NOT errors STREQUAL "" OR NOT output STREQUAL "${${folder}_output}")
    message(FATAL_ERROR "${PREFIX}/bin/${name} does not run as it should: status ${status}, "
                        "output \"${output}\", errors \"${errors}\"")
  endif()
  set(page ${PREFIX}/share/man/man1/${name}.1${suffix})
  if(NOT EXISTS ${page})
    message(FATAL_ERROR "no manual page at ${page}")
  endif()
  if(GZIP)
    execute_process(COMMAND ${GZIP} -dc ${page} OUTPUT_FILE ${PREFIX}-work/page COMMAND_ERROR_IS_FATAL ANY)
    execute_process(COMMAND ${CMAKE_COMMAND} -E compare_files ${PREFIX}-work/page ${SOURCE}/${folder_name}.1
      RESULT_VARIABLE differs)
    if(differs)
      message(FATAL_ERROR "${page} is not the page ${folder_name}.1")
    endif()
  endif()
endforeach()
foreach(doc IN ITEMS copyright changelog${suffix})
  if(NOT EXISTS ${PREFIX}/share/doc/vornask/${doc})
    message(FATAL_ERROR "no ${doc} in ${PREFIX}/share/doc/vornask")
  endif()
endforeach()

# The list that uninstalling goes by names every file in the prefix, and nothing else.
file(GLOB_RECURSE installed RELATIVE ${PREFIX} ${PREFIX}/*)
list(SORT installed)
file(STRINGS ${PREFIX}/share/vornask/installed-files listed)
if(NOT listed STREQUAL installed)
  message(FATAL_ERROR "the prefix holds \"${installed}\", the list names \"${listed}\"")
endif()

# Files of others in the same folders, and an install elsewhere in between, which rewrites
# the build folder's own install_manifest.txt: the uninstall takes vornask's files only.
file(WRITE ${PREFIX}/bin/another-program "")
file(WRITE ${PREFIX}/share/man/man1/another-program.1 "")
execute_process(COMMAND ${CMAKE_COMMAND} --install ${BUILD} --prefix ${PREFIX}-elsewhere
  OUTPUT_QUIET COMMAND_ERROR_IS_FATAL ANY)
execute_process(COMMAND ${CMAKE_COMMAND} -P ${PREFIX}/share/vornask/uninstall.cmake
  OUTPUT_QUIET COMMAND_ERROR_IS_FATAL ANY)
file(GLOB_RECURSE left RELATIVE ${PREFIX} LIST_DIRECTORIES true ${PREFIX}/*)
list(SORT left)
set(expected bin bin/another-program share share/doc share/man share/man/man1
             share/man/man1/another-program.1)
if(NOT left STREQUAL expected)
  message(FATAL_ERROR "after the uninstall, the prefix holds \"${left}\", not \"${expected}\"")
endif()
if(NOT EXISTS ${PREFIX}-elsewhere/bin/vornask-areas${SUFFIX})
  message(FATAL_ERROR "the uninstall took files from another prefix")
endif()
file(REMOVE_RECURSE ${PREFIX} ${PREFIX}-work ${PREFIX}-elsewhere)
