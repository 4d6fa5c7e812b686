# Cross-building for 64-bit Windows, with MinGW-w64; the programs run under wine.
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR AMD64)
# No Debian architecture: its release is a zip (packaging/release.sh), not a package.
set(CMAKE_CXX_COMPILER x86_64-w64-mingw32-g++)
find_program(VORNASK_WINE NAMES wine64 wine PATHS /usr/lib/wine NO_CMAKE_FIND_ROOT_PATH)
set(CMAKE_CROSSCOMPILING_EMULATOR ${VORNASK_WINE})
