# Cross-building for 64-bit Windows, with MinGW-w64; the programs run under wine, as its
# row of cmake/targets.txt says.
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR AMD64)
set(CMAKE_CXX_COMPILER x86_64-w64-mingw32-g++)
include(${CMAKE_CURRENT_LIST_DIR}/../target.cmake)
