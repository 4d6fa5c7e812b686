# Installs the build in BUILD to a fresh PREFIX and checks that every file is where users
# and man(1) look for it: the programs in bin/, runnable, and their manual pages in
# share/man/man1/ (compressed where GZIP names gzip), the licence and changelog in
# share/doc/vornask/.
file(REMOVE_RECURSE ${PREFIX})
execute_process(COMMAND ${CMAKE_COMMAND} --install ${BUILD} --prefix ${PREFIX}
  OUTPUT_QUIET COMMAND_ERROR_IS_FATAL ANY)

set(suffix "")
if(GZIP)
  set(suffix .gz)
endif()
file(WRITE ${PREFIX}/input "abcde")
foreach(folder_name IN ITEMS cyclic/vornask-cyclic areas/vornask-areas quadratic/vornask-quadratic)
  get_filename_component(name ${folder_name} NAME)
  execute_process(COMMAND ${PREFIX}/bin/${name} INPUT_FILE ${PREFIX}/input
    OUTPUT_QUIET ERROR_QUIET RESULT_VARIABLE status)
  if(NOT status MATCHES "^[01]$")
    message(FATAL_ERROR "${PREFIX}/bin/${name} does not run: ${status}")
  endif()
  set(page ${PREFIX}/share/man/man1/${name}.1${suffix})
  if(NOT EXISTS ${page})
    message(FATAL_ERROR "no manual page at ${page}")
  endif()
  if(GZIP)
    execute_process(COMMAND ${GZIP} -dc ${page} OUTPUT_FILE ${PREFIX}/page COMMAND_ERROR_IS_FATAL ANY)
    execute_process(COMMAND ${CMAKE_COMMAND} -E compare_files ${PREFIX}/page ${SOURCE}/${folder_name}.1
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
file(REMOVE_RECURSE ${PREFIX})
