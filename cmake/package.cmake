# The licence and the changelog, installed where Debian keeps them, and a Debian package
# of the whole: cpack -G DEB in the build folder.
set(VORNASK_MAINTAINER "The vornask developers <developers@vornask.example.org>" CACHE STRING
    "Maintainer named in the Debian package")

# The changelog's newest entry is the release being built.
include(${PROJECT_SOURCE_DIR}/cmake/changelog.cmake)
vornask_changelog_names(${PROJECT_SOURCE_DIR}/packaging/changelog ${PROJECT_VERSION})

install(FILES ${PROJECT_SOURCE_DIR}/packaging/copyright DESTINATION ${CMAKE_INSTALL_DOCDIR})
vornask_install_compressed(${PROJECT_SOURCE_DIR}/packaging/changelog ${CMAKE_INSTALL_DOCDIR})

# Every time in the package is SOURCE_DATE_EPOCH, as cmake/source-date.cmake finds it.
include(${PROJECT_SOURCE_DIR}/cmake/source-date.cmake)
vornask_source_date_epoch(${PROJECT_SOURCE_DIR} VORNASK_SOURCE_DATE_EPOCH)
configure_file(${PROJECT_SOURCE_DIR}/packaging/cpack-options.cmake.in
  ${PROJECT_BINARY_DIR}/cpack-options.cmake @ONLY)
set(CPACK_PROJECT_CONFIG_FILE ${PROJECT_BINARY_DIR}/cpack-options.cmake)

set(CPACK_PACKAGE_NAME vornask)
set(CPACK_PACKAGE_VENDOR "The vornask developers")
set(CPACK_PACKAGE_CONTACT "${VORNASK_MAINTAINER}")
set(CPACK_DEBIAN_PACKAGE_MAINTAINER "${VORNASK_MAINTAINER}")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "small interactive console calculators")
# CPack puts the synopsis first; the extended description follows it, with a line for
# each program: the NAME line of its manual page.
set(vornask_description "Each program asks for a few values at the console, does one calculation and
prints the result:")
foreach(folder IN LISTS VORNASK_PROGRAMS)
  file(STRINGS ${PROJECT_SOURCE_DIR}/${folder}/vornask-${folder}.1 page)
  list(FIND page ".SH NAME" at)
  math(EXPR at "${at} + 1")
  list(GET page ${at} name_line)
  string(REPLACE "\\-" "-" name_line "${name_line}")
  string(APPEND vornask_description "\n - ${name_line}")
endforeach()
string(APPEND vornask_description "
The answers may be typed at the prompts or come from a pipe, and input that
is not what was asked for is reported in one line on standard error.")
set(CPACK_DEBIAN_PACKAGE_DESCRIPTION "${vornask_description}")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
# A cross build's package is for the machine that its toolchain file names; cpack would
# label it with the build machine's architecture.
if(VORNASK_DEBIAN_ARCHITECTURE)
  set(CPACK_DEBIAN_PACKAGE_ARCHITECTURE ${VORNASK_DEBIAN_ARCHITECTURE})
endif()
set(CPACK_DEBIAN_PACKAGE_SECTION utils)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_STRIP_FILES ON)
set(CPACK_INSTALL_DEFAULT_DIRECTORY_PERMISSIONS
    OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)
# The folders cpack makes itself, whatever the builder's umask.
set(CPACK_PRE_BUILD_SCRIPTS ${PROJECT_SOURCE_DIR}/packaging/stage-modes.cmake)
# Its Installed-Size whatever the file system it is staged on.
set(CPACK_POST_BUILD_SCRIPTS ${PROJECT_SOURCE_DIR}/packaging/installed-size.cmake)
# The package holds the programs and their documents; the uninstall list and script are
# for installs into a prefix.
set(CPACK_INSTALL_CMAKE_PROJECTS "${PROJECT_BINARY_DIR};${PROJECT_NAME};Unspecified;/")
include(CPack)
