# Compiler and linker flags: warnings, floating point as written, Debian's usual
# hardening, and builds that do not depend on the folder they ran in. They belong to
# targets, never to the folder: vornask-flags carries them all, for the programs, the
# console library, the tests and the benchmark's plain programs; a target that needs only
# a part links vornask-warnings or vornask-sanitizers alone. Each hardening flag is used
# only where the compiler or linker takes it.
include(CheckCXXCompilerFlag)
include(CheckCXXSourceCompiles)
include(CheckLinkerFlag)
include(CheckPIESupported)

add_library(vornask-warnings INTERFACE)
add_library(vornask-sanitizers INTERFACE)
add_library(vornask-flags INTERFACE)
target_link_libraries(vornask-flags INTERFACE vornask-warnings vornask-sanitizers)

if(MSVC)
  target_compile_options(vornask-warnings INTERFACE /W4)
  if(VORNASK_WERROR)
    target_compile_options(vornask-warnings INTERFACE /WX)
  endif()
else()
  target_compile_options(vornask-warnings INTERFACE -Wall -Wextra -Wpedantic)
  if(VORNASK_WERROR)
    target_compile_options(vornask-warnings INTERFACE -Werror)
  endif()
endif()

# Every floating-point operation is rounded on its own, exactly as written: no fused
# multiply-add and nothing that trades exactness for speed. Printed results such as
# 78.539750 depend on it, and so does the quadratic solver's exact product (Dekker's, in
# quadratic/solve.h), whose error terms are exact only when no step is fused.
if(MSVC)
  target_compile_options(vornask-flags INTERFACE /fp:precise)
else()
  target_compile_options(vornask-flags INTERFACE -ffp-contract=off -fno-fast-math)
endif()

# The sanitizers, where asked for: in whatever runs in a sanitized build's processes.
if(VORNASK_SANITIZE)
  target_compile_options(vornask-sanitizers INTERFACE -fsanitize=address,undefined
    -fno-sanitize-recover=all -fno-omit-frame-pointer)
  target_link_options(vornask-sanitizers INTERFACE -fsanitize=address,undefined)
endif()

# Arithmetic in double precision, each operation rounded to double: a target that keeps
# intermediate results in wider registers (32-bit x86 with the x87 unit) computes in SSE2
# instead, and a build that would still carry excess precision stops here rather than
# print wrong answers. Dekker's exact product in the quadratic solver needs it too: with
# x87 arithmetic its split and its error terms are rounded twice, and are no longer exact.
set(vornask_eval_check "#include <cfloat>
#if !defined(FLT_EVAL_METHOD) || FLT_EVAL_METHOD != 0
#error arithmetic in excess precision
#endif
int main() { return 0; }")
check_cxx_source_compiles("${vornask_eval_check}" VORNASK_EVALUATES_IN_DOUBLE)
if(NOT VORNASK_EVALUATES_IN_DOUBLE)
  set(CMAKE_REQUIRED_FLAGS "-msse2 -mfpmath=sse")
  check_cxx_source_compiles("${vornask_eval_check}" VORNASK_EVALUATES_IN_SSE2)
  unset(CMAKE_REQUIRED_FLAGS)
  if(VORNASK_EVALUATES_IN_SSE2)
    target_compile_options(vornask-flags INTERFACE -msse2 -mfpmath=sse)
  else()
    message(FATAL_ERROR "This compiler evaluates floating point in excess precision "
                        "(FLT_EVAL_METHOD is not 0), and -msse2 -mfpmath=sse does not change "
                        "that: the programs would print wrong answers. Use a compiler or "
                        "target that rounds each operation to double.")
  endif()
endif()

# A program that really needs each hardening flag: a local array for the stack protector,
# a fortified call into a buffer of known size. A flag is used only where such a program
# both compiles and links with it; a toolchain whose runtime lacks the support (MinGW-w64
# without libssp) builds without it.
set(vornask_hardening_check "#include <cstdio>
#include <cstring>
int main(int argc, char** argv) {
    char buffer[64];
    std::snprintf(buffer, sizeof buffer, \"%s\", argv[0]);
    std::memcpy(buffer + 1, buffer, static_cast<unsigned>(argc) % 8);
    return buffer[argc % 8] == 'x';
}")

# Checks `flags` (a list) on compile and link with the test program above; `result` names
# the cache entry that holds the outcome.
function(vornask_check_hardening result)
  set(CMAKE_REQUIRED_FLAGS "${ARGN}")
  list(JOIN CMAKE_REQUIRED_FLAGS " " CMAKE_REQUIRED_FLAGS)
  set(CMAKE_REQUIRED_LINK_OPTIONS ${ARGN})
  set(CMAKE_REQUIRED_QUIET OFF)
  check_cxx_source_compiles("${vornask_hardening_check}" ${result}
    FAIL_REGEX "unrecognized" "not supported" "unknown" "ignored" "warning:")
endfunction()

# Whether _FORTIFY_SOURCE=2 really checks calls here: a C library may take the macro and
# still have no checking variants (musl has none). A program whose memcpy and printf the
# compiler cannot resolve on its own is built with it, and the built program must call
# __memcpy_chk or __printf_chk by those very names (glibc has both, MinGW-w64's libssp
# the first). Sets VORNASK_FORTIFIES in the cache.
function(vornask_check_fortify)
  if(DEFINED CACHE{VORNASK_FORTIFIES})
    return()
  endif()
  set(dir ${PROJECT_BINARY_DIR}/CMakeFiles/vornask-fortify)
  file(WRITE ${dir}/check.cpp "#undef _FORTIFY_SOURCE
#define _FORTIFY_SOURCE 2
#include <cstdio>
#include <cstring>
int main(int argc, char** argv) {
    char buffer[16];
    std::memcpy(buffer, argv[0], std::strlen(argv[0]));
    std::printf(\"%d %.3s\\n\", argc, buffer);
    return 0;
}
")
  # Linked as the programs are, with the hardening flags chosen so far: MinGW-w64's
  # checking variants come with the stack protector's library.
  get_target_property(link_options vornask-flags INTERFACE_LINK_OPTIONS)
  if(NOT link_options)
    set(link_options)
  endif()
  try_compile(built ${dir}/build SOURCES ${dir}/check.cpp
    COMPILE_DEFINITIONS -O2 LINK_OPTIONS ${link_options}
    COPY_FILE ${dir}/check COPY_FILE_ERROR copy_error)
  set(fortifies OFF)
  set(why "the check program does not build with it")
  if(built AND NOT copy_error)
    file(STRINGS ${dir}/check names REGEX "^__(memcpy|printf)_chk(@.*)?$")
    list(TRANSFORM names REPLACE "@.*" "")
    list(REMOVE_DUPLICATES names)
    if(names)
      set(fortifies ON)
      list(JOIN names " and " called)
      set(why "calls go to ${called}")
    else()
      set(why "the C library has no checking variants of memcpy and printf")
    endif()
  endif()
  message(STATUS "Fortified library calls (_FORTIFY_SOURCE=2): ${fortifies}: ${why}")
  set(VORNASK_FORTIFIES ${fortifies} CACHE INTERNAL "_FORTIFY_SOURCE=2 checks library calls")
endfunction()

function(vornask_compile_flag flag)
  string(MAKE_C_IDENTIFIER "VORNASK_HAS${flag}" result)
  vornask_check_hardening(${result} ${flag})
  if(${result})
    target_compile_options(vornask-flags INTERFACE ${flag})
    target_link_options(vornask-flags INTERFACE ${flag})
  endif()
endfunction()

function(vornask_link_flag flag)
  string(MAKE_C_IDENTIFIER "VORNASK_LINKS${flag}" result)
  check_linker_flag(CXX ${flag} ${result})
  if(${result})
    target_link_options(vornask-flags INTERFACE ${flag})
  endif()
endfunction()

if(NOT MSVC)
  vornask_compile_flag(-fstack-protector-strong)
  vornask_compile_flag(-fstack-clash-protection)
  vornask_compile_flag(-fcf-protection)
  # Fortified library calls need optimisation; the sanitizers check those calls themselves.
  # A compiler that fortifies on its own may use another level: this one holds.
  if(NOT VORNASK_SANITIZE)
    vornask_check_fortify()
    if(VORNASK_FORTIFIES)
      target_compile_options(vornask-flags INTERFACE
        "$<$<NOT:$<CONFIG:Debug>>:-U_FORTIFY_SOURCE;-D_FORTIFY_SOURCE=2>")
    endif()
  endif()
  # No build folder in the programs, so that two builds of one commit give the same bytes.
  check_cxx_compiler_flag(-ffile-prefix-map=/=/ VORNASK_HAS_FILE_PREFIX_MAP)
  if(VORNASK_HAS_FILE_PREFIX_MAP)
    target_compile_options(vornask-flags INTERFACE -ffile-prefix-map=${PROJECT_SOURCE_DIR}/=
      -ffile-prefix-map=${PROJECT_BINARY_DIR}/=)
  endif()
endif()

# On Windows the GCC runtimes (the stack protector's among them) are linked in, so that
# each program needs no DLL beyond those that Windows itself has.
if(MINGW)
  target_link_options(vornask-flags INTERFACE -static)
endif()

# Position-independent code, and programs linked as such where the toolchain can.
set_property(TARGET vornask-flags PROPERTY INTERFACE_POSITION_INDEPENDENT_CODE ON)
check_pie_supported()

vornask_link_flag(LINKER:-z,relro)
vornask_link_flag(LINKER:-z,now)
# The programs use only the C library: linking as needed keeps the C++ runtime and the
# math library out of every start.
vornask_link_flag(LINKER:--as-needed)

# The console library and the programs use nothing of the C++ runtime's unwinder:
# - they are compiled without exceptions (they throw and catch none), since code with
#   exceptions names the unwinder's personality routines (on 32-bit ARM,
#   __aeabi_unwind_cpp_pr0 and pr1), which only libgcc_s.so.1 supplies;
# - the programs link GCC's helper routines statically (-static-libgcc), so that armel's
#   floating point in software (__aeabi_dmul and the others) is inside them too.
# So no program loads libgcc_s on any target (tests/targets/c_library_only.sh), and a package
# depends on libc6 alone. Sanitized builds keep their runtimes' own linking. Without
# exceptions, too, Clang's fortified vsnprintf in the console's failures needs no landing
# pad that calls std::terminate from the C++ runtime. The library links
# vornask-without-exceptions, the programs vornask-without-unwinder (both parts); the
# tests, which GoogleTest's exceptions serve, neither.
add_library(vornask-without-exceptions INTERFACE)
add_library(vornask-without-unwinder INTERFACE)
target_link_libraries(vornask-without-unwinder INTERFACE vornask-without-exceptions)
if(NOT MSVC)
  target_compile_options(vornask-without-exceptions INTERFACE -fno-exceptions)
  if(NOT VORNASK_SANITIZE)
    target_link_options(vornask-without-unwinder INTERFACE -static-libgcc)
  endif()
endif()
