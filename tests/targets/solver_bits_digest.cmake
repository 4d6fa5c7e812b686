# The solver's bits (the program BITS, written to OUTPUT) against the digest in the file
# DIGEST: prints both digests, and fails where they differ.
execute_process(COMMAND ${BITS} OUTPUT_FILE ${OUTPUT} RESULT_VARIABLE status)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "${BITS} failed: ${status}")
endif()
file(SHA256 ${OUTPUT} got)
file(STRINGS ${DIGEST} expected LIMIT_COUNT 1)
message(STATUS "digest ${got}, expected ${expected}")
if(NOT got STREQUAL expected)
  message(FATAL_ERROR "the solver's bits have changed")
endif()
