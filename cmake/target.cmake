# A target's row of cmake/targets.txt, read for the toolchain file that includes this one
# (cmake/toolchains/TARGET.cmake) or for the native build: vornask_target_row(TARGET)
# sets VORNASK_TARGET_DEBIAN, _MULTIARCH, _RUNNER, _RELEASE, _SQRT, _PROVED, _COMPILER, _PACKAGES and _SKIPS, each as
# the table writes it ("-" for none), and VORNASK_TARGET_FOUND.
function(vornask_target_row target)
  file(STRINGS ${CMAKE_CURRENT_FUNCTION_LIST_DIR}/targets.txt rows REGEX "^${target}[ \t]")
  set(VORNASK_TARGET_FOUND FALSE PARENT_SCOPE)
  foreach(row IN LISTS rows)
    string(REGEX REPLACE "[ \t]+" ";" fields "${row}")
    list(LENGTH fields length)
    if(NOT length EQUAL 10)
      message(FATAL_ERROR "cmake/targets.txt: the row of ${target} has not 10 columns: ${row}")
    endif()
    set(index 1)
    foreach(column DEBIAN MULTIARCH RUNNER RELEASE SQRT PROVED COMPILER PACKAGES SKIPS)
      list(GET fields ${index} value)
      set(VORNASK_TARGET_${column} ${value} PARENT_SCOPE)
      math(EXPR index "${index} + 1")
    endforeach()
    set(VORNASK_TARGET_FOUND TRUE PARENT_SCOPE)
  endforeach()
endfunction()

# In a toolchain file: the target is the file's name. A Linux target is built with
# Debian's cross compiler of its triplet and runs under its qemu-user binary. Where this
# machine has the target's own C library (Debian's multiarch libc6), the emulator takes
# the loader and the C library from there (-L /), as the target's packages run; otherwise
# from the cross toolchain's folder, with the libraries' search starting in that folder's
# /lib, so that the loader never reaches past it (through the host's /etc/ld.so.cache) to
# a C library of another glibc. tests/targets/one_glibc.sh checks that they are of one glibc.
get_filename_component(vornask_toolchain "${CMAKE_PARENT_LIST_FILE}" NAME_WE)
if(CMAKE_PARENT_LIST_FILE MATCHES "/toolchains/[^/]*\\.cmake$")
  set(VORNASK_TARGET ${vornask_toolchain})
  vornask_target_row(${VORNASK_TARGET})
  if(NOT VORNASK_TARGET_FOUND)
    message(FATAL_ERROR "cmake/targets.txt has no row for ${VORNASK_TARGET}")
  endif()
  if(NOT VORNASK_TARGET_DEBIAN STREQUAL "-")
    set(VORNASK_DEBIAN_ARCHITECTURE ${VORNASK_TARGET_DEBIAN})
  endif()
  if(VORNASK_TARGET MATCHES "-linux-gnu")
    set(CMAKE_CXX_COMPILER ${VORNASK_TARGET_COMPILER})
  endif()
  if(VORNASK_TARGET_RUNNER MATCHES "^qemu-")
    if(EXISTS /usr/lib/${VORNASK_TARGET_MULTIARCH}/libc.so.6)
      set(CMAKE_CROSSCOMPILING_EMULATOR ${VORNASK_TARGET_RUNNER};-L;/)
    else()
      set(CMAKE_CROSSCOMPILING_EMULATOR
        ${VORNASK_TARGET_RUNNER};-L;/usr/${VORNASK_TARGET};-E;LD_LIBRARY_PATH=/lib)
    endif()
  elseif(VORNASK_TARGET_RUNNER STREQUAL "wine")
    find_program(VORNASK_WINE NAMES wine64 wine PATHS /usr/lib/wine NO_CMAKE_FIND_ROOT_PATH)
    # Started as tests/targets/targets.sh starts it, without address randomisation
    # (setarch -R): randomised, wine's start fails now and then before the program runs.
    execute_process(COMMAND uname -m OUTPUT_VARIABLE vornask_machine OUTPUT_STRIP_TRAILING_WHITESPACE)
    set(CMAKE_CROSSCOMPILING_EMULATOR setarch;${vornask_machine};-R;${VORNASK_WINE})
  endif()
endif()
