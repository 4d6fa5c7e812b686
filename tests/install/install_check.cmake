# Installs the build in BUILD to a fresh PREFIX and checks that every file is where users
# and man(1) look for it: the programs in bin/, working, and their manual pages in
# share/man/man1/ (compressed where GZIP names gzip), the licence and changelog in
# share/doc/vornask/. Then uninstalls, after another install elsewhere, and checks that
# exactly the installed files went.
cmake_minimum_required(VERSION 3.25)
file(REMOVE_RECURSE ${PREFIX} ${PREFIX}-work ${PREFIX}-elsewhere)
file(MAKE_DIRECTORY ${PREFIX}-work)
execute_process(COMMAND ${CMAKE_COMMAND} --install ${BUILD} --prefix ${PREFIX}
  OUTPUT_QUIET COMMAND_ERROR_IS_FATAL ANY)

set(suffix "")
if(GZIP)
  set(suffix .gz)
endif()
# Each installed program gets the answers of the row "run answers" of its table
# (FOLDER/program.txt), and must end with status 0 and show what the build's own program
# shows for them (whose dialogues the program tests check); in a cross build both run
# through EMULATOR.
foreach(folder IN LISTS PROGRAMS)
  file(STRINGS ${SOURCE}/${folder}/program.txt rows REGEX "^run\tanswers\t")
  foreach(row IN LISTS rows)
    string(REPLACE "\t" ";" fields "${row}")
    list(GET fields 2 answers)
    # A text column: between double quotes, \n a line end, a backslash before any other
    # byte (the answers need no other escape).
    string(REGEX REPLACE "^\"(.*)\"$" "\\1" answers "${answers}")
    string(REGEX REPLACE "\\\\n" "\n" answers "${answers}")
    string(REGEX REPLACE "\\\\(.)" "\\1" answers "${answers}")
    set(answers_of_vornask-${folder} "${answers}")
  endforeach()
endforeach()
# PROGRAMS is the build's list of program folders (VORNASK_PROGRAMS); the checks of the
# uninstall that need one installed program take the first.
list(GET PROGRAMS 0 one)
set(one vornask-${one})
foreach(folder IN LISTS PROGRAMS)
  set(name vornask-${folder})
  if(NOT DEFINED answers_of_${name})
    message(FATAL_ERROR "${SOURCE}/${folder}/program.txt has no answers of ${name}: write "
                        "there run<TAB>answers<TAB>\"ANSWERS\", answers that take it to its end")
  endif()
  file(WRITE ${PREFIX}-work/input "${answers_of_${name}}")
  foreach(program IN ITEMS ${BUILD}/${name}${SUFFIX} ${PREFIX}/bin/${name}${SUFFIX})
    execute_process(COMMAND ${EMULATOR} ${program}
      INPUT_FILE ${PREFIX}-work/input OUTPUT_VARIABLE output ERROR_VARIABLE errors
      RESULT_VARIABLE status)
    if(NOT status STREQUAL "0" OR NOT errors STREQUAL "" OR output STREQUAL "")
      message(FATAL_ERROR "${program} does not run as it should: status ${status}, "
                          "output \"${output}\", errors \"${errors}\"")
    endif()
    if(program STREQUAL "${BUILD}/${name}${SUFFIX}")
      set(built_output "${output}")
    elseif(NOT output STREQUAL built_output)
      message(FATAL_ERROR "${program} shows \"${output}\" where the build's own shows "
                          "\"${built_output}\"")
    endif()
  endforeach()
  set(page ${PREFIX}/share/man/man1/${name}.1${suffix})
  if(NOT EXISTS ${page})
    message(FATAL_ERROR "no manual page at ${page}")
  endif()
  if(GZIP)
    execute_process(COMMAND ${GZIP} -dc ${page} OUTPUT_FILE ${PREFIX}-work/page COMMAND_ERROR_IS_FATAL ANY)
    execute_process(COMMAND ${CMAKE_COMMAND} -E compare_files ${PREFIX}-work/page ${SOURCE}/${folder}/${name}.1
      RESULT_VARIABLE differs)
    if(differs)
      message(FATAL_ERROR "${page} is not the page ${folder}/${name}.1")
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

# Staged under DESTDIR, as a distribution's recipe installs for its package: the same
# files, but neither the list nor the script, whose work the package manager does.
set(staged ${PREFIX}-staged)
file(REMOVE_RECURSE ${staged})
execute_process(COMMAND ${CMAKE_COMMAND} -E env DESTDIR=${staged}
  ${CMAKE_COMMAND} --install ${BUILD} --prefix /usr OUTPUT_QUIET COMMAND_ERROR_IS_FATAL ANY)
file(GLOB_RECURSE staged_files RELATIVE ${staged}/usr ${staged}/*)
list(SORT staged_files)
set(expected ${installed})
list(FILTER expected EXCLUDE REGEX "^share/vornask/")
file(REMOVE_RECURSE ${staged})
if(NOT staged_files STREQUAL expected)
  message(FATAL_ERROR "staged under DESTDIR, the install holds \"${staged_files}\", "
                      "not \"${expected}\"")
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
if(NOT EXISTS ${PREFIX}-elsewhere/bin/${one}${SUFFIX})
  message(FATAL_ERROR "the uninstall took files from another prefix")
endif()
file(REMOVE_RECURSE ${PREFIX}-elsewhere)

# The uninstall, one row a case, each on a fresh install in its own prefix. Beside each
# prefix lies a real file of someone else's, which no row may remove.
set(outside ${PREFIX}-outside)
file(REMOVE_RECURSE ${outside})
file(WRITE ${outside}/victim "not vornask's")

# Installs into `prefix` afresh and lists in `files_var` what is in it.
function(fresh_install prefix files_var)
  file(REMOVE_RECURSE ${prefix})
  execute_process(COMMAND ${CMAKE_COMMAND} --install ${BUILD} --prefix ${prefix}
    OUTPUT_QUIET COMMAND_ERROR_IS_FATAL ANY)
  file(GLOB_RECURSE files RELATIVE ${prefix} ${prefix}/*)
  set(${files_var} ${files} PARENT_SCOPE)
endfunction()

# Runs the uninstall script of `prefix`; sets `status` and `output` in the caller.
macro(uninstall prefix)
  execute_process(COMMAND ${CMAKE_COMMAND} -P ${prefix}/share/vornask/uninstall.cmake
    RESULT_VARIABLE status OUTPUT_VARIABLE output ERROR_VARIABLE output)
endmacro()

# A list with a name that leads out of the prefix is refused with a message before
# anything is removed. The name comes after the real ones, so that an uninstall that
# checked each name only as it came to it would already have removed files. Names in
# Windows' forms are refused on every system.
file(RELATIVE_PATH up ${PREFIX}-row ${outside}/victim)  # ../<name>-outside/victim
string(REPLACE "/" "\\" up_backslashes "${up}")
foreach(bad IN ITEMS "${outside}/victim" "\\victim" "C:/victim" "c:/victim" "${up}"
                     "${up_backslashes}" ".." "share/.." "")
  set(prefix ${PREFIX}-row)
  fresh_install(${prefix} before)
  set(list_file ${prefix}/share/vornask/installed-files)
  file(READ ${list_file} names)
  file(WRITE ${list_file} "${names}${bad}\n")
  uninstall(${prefix})
  file(GLOB_RECURSE after RELATIVE ${prefix} ${prefix}/*)
  if(status EQUAL 0 OR NOT output MATCHES "nothing was removed" OR NOT after STREQUAL before
     OR NOT EXISTS ${outside}/victim)
    message(FATAL_ERROR "the uninstall of a list naming \"${bad}\" gave status ${status} and "
                        "\"${output}\"; the prefix holds \"${after}\", not \"${before}\"")
  endif()
endforeach()

# A file of ours that became a symbolic link, dangling or to someone else's file: the link
# goes, and nothing it points at.
set(prefix ${PREFIX}-row)
fresh_install(${prefix} before)
file(REMOVE ${prefix}/bin/${one}${SUFFIX} ${prefix}/share/doc/vornask/copyright)
file(CREATE_LINK ${outside}/gone ${prefix}/bin/${one}${SUFFIX} SYMBOLIC)
file(CREATE_LINK ${outside}/victim ${prefix}/share/doc/vornask/copyright SYMBOLIC)
uninstall(${prefix})
file(GLOB_RECURSE after RELATIVE ${prefix} ${prefix}/*)
if(NOT status EQUAL 0 OR after OR NOT EXISTS ${outside}/victim OR EXISTS ${outside}/gone)
  message(FATAL_ERROR "the uninstall of files that became links gave status ${status} and "
                      "\"${output}\", and left \"${after}\"")
endif()

# Folders that hold another package's file stay, with that file, and the uninstall
# succeeds.
fresh_install(${prefix} before)
file(WRITE ${prefix}/share/doc/vornask/notes/another-note "")  # in a folder of its own
file(WRITE ${prefix}/share/vornask/another-list "")
uninstall(${prefix})
file(GLOB_RECURSE after RELATIVE ${prefix} ${prefix}/*)
if(NOT status EQUAL 0 OR NOT after STREQUAL
   "share/doc/vornask/notes/another-note;share/vornask/another-list")
  message(FATAL_ERROR "the uninstall beside another package's files gave status ${status} and "
                      "\"${output}\", and left \"${after}\"")
endif()

# vornask's own folders replaced by somebody else's: a file, a dangling link, a link to an
# empty folder, or a link to another folder that holds files of the names vornask installs
# there. Each is left as it is, with all it leads to, and each file listed behind a link is
# named as left alone; the rest goes as usual, and the uninstall succeeds.
foreach(row IN ITEMS doc_file doc_dangling_link doc_empty_link doc_link own_link)
  fresh_install(${prefix} before)
  set(kept share/doc/vornask)
  if(row STREQUAL "own_link")
    set(kept share/vornask)
  endif()
  set(dir ${prefix}/${kept})
  file(REMOVE_RECURSE ${outside}/folder)
  if(row STREQUAL "doc_empty_link")
    file(MAKE_DIRECTORY ${outside}/folder)
  elseif(row MATCHES "_link$")
    file(COPY ${dir}/ DESTINATION ${outside}/folder)
  endif()
  file(GLOB_RECURSE behind RELATIVE ${outside}/folder ${outside}/folder/*)
  file(GLOB_RECURSE listed_there RELATIVE ${dir} ${dir}/*)
  file(REMOVE_RECURSE ${dir})
  if(row STREQUAL "doc_file")
    file(WRITE ${dir} "not vornask's")
  elseif(row STREQUAL "doc_dangling_link")
    file(CREATE_LINK ${outside}/gone ${dir} SYMBOLIC)
  else()
    file(CREATE_LINK ${outside}/folder ${dir} SYMBOLIC)
  endif()
  uninstall(${prefix})
  file(GLOB_RECURSE after RELATIVE ${prefix} ${prefix}/*)
  list(FILTER after EXCLUDE REGEX "^${kept}(/.*)?$")
  file(GLOB_RECURSE behind_after RELATIVE ${outside}/folder ${outside}/folder/*)
  set(left_alone FALSE)
  if(row STREQUAL "doc_file")
    if(EXISTS ${dir} AND NOT IS_DIRECTORY ${dir})
      file(READ ${dir} text)
      if(text STREQUAL "not vornask's")
        set(left_alone TRUE)
      endif()
    endif()
  elseif(IS_SYMLINK ${dir} AND IS_DIRECTORY ${outside}/folder AND behind_after STREQUAL behind)
    set(left_alone TRUE)
  endif()
  if(row MATCHES "_link$")
    foreach(file IN LISTS listed_there)
      string(FIND "${output}" "Left alone: ${dir}/${file}, since ${dir} is a link" at)
      if(at EQUAL -1)
        set(left_alone FALSE)
      endif()
    endforeach()
  endif()
  if(NOT status EQUAL 0 OR after OR NOT left_alone)
    message(FATAL_ERROR "the uninstall with ${kept} replaced (${row}) gave status ${status} "
                        "and \"${output}\"; the prefix holds \"${after}\" besides ${kept}, "
                        "and behind it lie \"${behind_after}\", not \"${behind}\"")
  endif()
  file(REMOVE ${dir})
endforeach()

# A listed file that is gone already is passed over without a word.
fresh_install(${prefix} before)
file(REMOVE ${prefix}/bin/${one}${SUFFIX})
uninstall(${prefix})
file(GLOB_RECURSE after RELATIVE ${prefix} ${prefix}/*)
if(NOT status EQUAL 0 OR after OR output MATCHES "${one}${SUFFIX}\n"
   OR NOT output MATCHES "Removing: ${prefix}/share/doc/vornask/copyright\n")
  message(FATAL_ERROR "the uninstall with bin/${one}${SUFFIX} gone gave status "
                      "${status} and \"${output}\", and left \"${after}\"")
endif()

# Somebody's folder, with a file in it, where a manual page was: it stays with its file,
# the uninstall says so and does not claim to remove it, and the rest goes.
fresh_install(${prefix} before)
set(page share/man/man1/${one}.1${suffix})
file(REMOVE ${prefix}/${page})
file(WRITE ${prefix}/${page}/note "not vornask's")
uninstall(${prefix})
file(GLOB_RECURSE after RELATIVE ${prefix} ${prefix}/*)
if(NOT status EQUAL 0 OR NOT after STREQUAL "${page}/note" OR output MATCHES "Removing: [^\n]*${page}"
   OR NOT output MATCHES "Left alone: ${prefix}/${page}, which is a folder")
  message(FATAL_ERROR "the uninstall with a folder in place of ${page} gave status ${status} "
                      "and \"${output}\", and left \"${after}\"")
endif()
file(REMOVE_RECURSE ${prefix}/${page})

# The script copied where it cannot tell the prefix, into a folder whose path is shorter
# than /share/vornask: it says so itself.
string(RANDOM LENGTH 6 ALPHABET abcdefghijklmnopqrstuvwxyz0123456789 short)
set(short /tmp/v${short})
file(REMOVE_RECURSE ${short})
file(MAKE_DIRECTORY ${short})
fresh_install(${prefix} before)
file(COPY ${prefix}/share/vornask/uninstall.cmake ${prefix}/share/vornask/installed-files
     DESTINATION ${short})
execute_process(COMMAND ${CMAKE_COMMAND} -P ${short}/uninstall.cmake
  RESULT_VARIABLE status OUTPUT_VARIABLE output ERROR_VARIABLE output)
file(REMOVE_RECURSE ${short})
file(GLOB_RECURSE after RELATIVE ${prefix} ${prefix}/*)
if(status EQUAL 0 OR NOT output MATCHES "is not in <prefix>/share/vornask"
   OR NOT after STREQUAL before)
  message(FATAL_ERROR "the uninstall script in ${short} gave status ${status} and "
                      "\"${output}\"; the prefix holds \"${after}\", not \"${before}\"")
endif()

# A prefix of a short path, shorter than share/vornask itself: a new folder of /tmp with
# a name of its own, so that two runs of this test at once never share it.
string(RANDOM LENGTH 6 ALPHABET abcdefghijklmnopqrstuvwxyz0123456789 short)
set(short /tmp/u${short})
if(EXISTS ${short})
  message(FATAL_ERROR "${short} is there already: run the test again")
endif()
fresh_install(${short} before)
uninstall(${short})
file(GLOB_RECURSE after RELATIVE ${short} ${short}/*)
file(REMOVE_RECURSE ${short})
if(NOT status EQUAL 0 OR after)
  message(FATAL_ERROR "the uninstall from ${short} gave status ${status} and \"${output}\", "
                      "and left \"${after}\"")
endif()

file(REMOVE_RECURSE ${PREFIX} ${PREFIX}-work ${PREFIX}-row ${outside})
