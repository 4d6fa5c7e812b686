# vornask_changelog_names(CHANGELOG VERSION): stops with a message unless the newest entry
# of the Debian changelog CHANGELOG is for VERSION exactly, as in "vornask (VERSION) ...":
# neither a longer version that starts with it nor a shorter one that it starts with.
function(vornask_changelog_names changelog version)
  file(STRINGS ${changelog} newest LIMIT_COUNT 1)
  # The line as it stands, not as a list: "; urgency=medium" in it unescaped.
  string(REPLACE "\\;" ";" newest "${newest}")
  if(NOT newest MATCHES "^vornask \\(([^()]*)\\) " OR NOT CMAKE_MATCH_1 STREQUAL version)
    message(FATAL_ERROR "packaging/changelog starts with \"${newest}\", not with an entry "
                        "for version ${version}")
  endif()
endfunction()
