# Building for 64-bit x86 Linux against musl instead of glibc (Debian's musl-tools): the
# host's g++ compiles with libstdc++'s headers over musl's include directory, and musl-gcc
# links the programs statically with musl's C library. The programs run as they are.
set(CMAKE_SYSTEM_NAME Linux)
set(CMAKE_SYSTEM_PROCESSOR x86_64)
include(${CMAKE_CURRENT_LIST_DIR}/../target.cmake)
set(CMAKE_CXX_COMPILER g++)
execute_process(COMMAND g++ -dumpversion OUTPUT_VARIABLE vornask_gcc_version
  OUTPUT_STRIP_TRAILING_WHITESPACE)
execute_process(COMMAND g++ -print-file-name=include OUTPUT_VARIABLE vornask_gcc_include
  OUTPUT_STRIP_TRAILING_WHITESPACE)
# libstdc++'s configuration asks for glibc's version macro, which musl has not.
set(CMAKE_CXX_FLAGS_INIT "-nostdinc -isystem /usr/include/c++/${vornask_gcc_version} \
-isystem /usr/include/x86_64-linux-gnu/c++/${vornask_gcc_version} \
-isystem /usr/include/x86_64-linux-musl -isystem ${vornask_gcc_include} \
'-D__GLIBC_PREREQ(major,minor)=0'")
set(CMAKE_CXX_LINK_EXECUTABLE
  "musl-gcc -static <FLAGS> <CMAKE_CXX_LINK_FLAGS> <LINK_FLAGS> <OBJECTS> -o <TARGET> <LINK_LIBRARIES>")
