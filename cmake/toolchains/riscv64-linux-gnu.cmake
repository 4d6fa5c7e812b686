# Cross-building for 64-bit RISC-V Linux: the compiler, the emulator and the
# Debian architecture come from its row of cmake/targets.txt.
set(CMAKE_SYSTEM_NAME Linux)
set(CMAKE_SYSTEM_PROCESSOR riscv64)
include(${CMAKE_CURRENT_LIST_DIR}/../target.cmake)
