# Cross-building for 32-bit ARM Linux with floating point in software (ARMv5TE, armel): the compiler, the emulator and the
# Debian architecture come from its row of cmake/targets.txt.
set(CMAKE_SYSTEM_NAME Linux)
set(CMAKE_SYSTEM_PROCESSOR arm)
include(${CMAKE_CURRENT_LIST_DIR}/../target.cmake)
