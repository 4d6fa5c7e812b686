# Run by cpack on each Debian package it has made: the package again, by dpkg-deb, with
# its Installed-Size counted as dpkg-gencontrol counts it (each file's size in KiB,
# rounded up, and one for each folder, the top one too). cpack adds up the sizes that the
# file system gives its staging folders, so that the same files would make another
# package on another file system (4 KiB a folder on ext4, a few bytes on tmpfs).
foreach(package IN LISTS CPACK_PACKAGE_FILES)
  if(NOT package MATCHES "\\.deb$")
    continue()
  endif()
  set(tree "${package}.tree")
  file(REMOVE_RECURSE "${tree}")
  # Unpacked under umask 022, so that each file keeps the mode it has in the package.
  execute_process(COMMAND sh -c "umask 022 && exec dpkg-deb -R \"$0\" \"$1\"" "${package}" "${tree}"
                  COMMAND_ERROR_IS_FATAL ANY)
  file(GLOB_RECURSE entries LIST_DIRECTORIES true RELATIVE "${tree}" "${tree}/*")
  set(size 1)
  foreach(entry IN LISTS entries)
    if(entry MATCHES "^DEBIAN(/|$)")
      continue()
    elseif(IS_DIRECTORY "${tree}/${entry}" OR IS_SYMLINK "${tree}/${entry}")
      math(EXPR size "${size} + 1")
    else()
      file(SIZE "${tree}/${entry}" bytes)
      math(EXPR size "${size} + (${bytes} + 1023) / 1024")
    endif()
  endforeach()
  file(READ "${tree}/DEBIAN/control" control)
  string(REGEX REPLACE "\nInstalled-Size: [0-9]+\n" "\nInstalled-Size: ${size}\n" control
         "${control}")
  file(WRITE "${tree}/DEBIAN/control" "${control}")
  execute_process(COMMAND sh -c "umask 022 && exec dpkg-deb --root-owner-group -Zgzip -z9 -b \"$0\" \"$1\""
                          "${tree}" "${package}" OUTPUT_QUIET COMMAND_ERROR_IS_FATAL ANY)
  file(REMOVE_RECURSE "${tree}")
endforeach()
