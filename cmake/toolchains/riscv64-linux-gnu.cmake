# Cross-building for 64-bit RISC-V Linux.
set(CMAKE_SYSTEM_NAME Linux)
set(CMAKE_SYSTEM_PROCESSOR riscv64)
# The Debian architecture of its packages (cmake/package.cmake).
set(VORNASK_DEBIAN_ARCHITECTURE riscv64)
set(CMAKE_CXX_COMPILER riscv64-linux-gnu-g++)
set(CMAKE_CROSSCOMPILING_EMULATOR qemu-riscv64;-L;/usr/riscv64-linux-gnu)
