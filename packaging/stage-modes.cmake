# Run by cpack on the staged files before it packs them: every folder gets the usual
# mode 0755. cpack makes the folders above the installed files with the builder's umask,
# so that under umask 077 the package's /usr would be drwx------.
file(GLOB_RECURSE vornask_staged LIST_DIRECTORIES true "${CPACK_TEMPORARY_INSTALL_DIRECTORY}/*")
foreach(path IN LISTS vornask_staged)
  if(IS_DIRECTORY "${path}" AND NOT IS_SYMLINK "${path}")
    file(CHMOD "${path}" DIRECTORY_PERMISSIONS OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ
         GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)
  endif()
endforeach()
