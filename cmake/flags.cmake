# Compiler and linker flags: warnings, floating point as written, Debian's usual
# hardening, and builds that do not depend on the folder they ran in. Each hardening flag
# is used only where the compiler or linker takes it.
include(CheckCXXCompilerFlag)
include(CheckLinkerFlag)
include(CheckPIESupported)

# Every floating-point operation is rounded on its own, exactly as written: no fused
# multiply-add and nothing that trades exactness for speed.
if(MSVC)
  add_compile_options(/W4 /fp:precise)
  if(VORNASK_WERROR)
    add_compile_options(/WX)
  endif()
else()
  add_compile_options(-Wall -Wextra -Wpedantic -ffp-contract=off -fno-fast-math)
  if(VORNASK_WERROR)
    add_compile_options(-Werror)
  endif()
endif()

if(VORNASK_SANITIZE)
  add_compile_options(-fsanitize=address,undefined -fno-sanitize-recover=all -fno-omit-frame-pointer)
  add_link_options(-fsanitize=address,undefined)
endif()

function(vornask_compile_flag flag)
  string(MAKE_C_IDENTIFIER "VORNASK_HAS${flag}" result)
  check_cxx_compiler_flag(${flag} ${result})
  if(${result})
    add_compile_options(${flag})
  endif()
endfunction()

function(vornask_link_flag flag)
  string(MAKE_C_IDENTIFIER "VORNASK_LINKS${flag}" result)
  check_linker_flag(CXX ${flag} ${result})
  if(${result})
    add_link_options(${flag})
  endif()
endfunction()

if(NOT MSVC)
  vornask_compile_flag(-fstack-protector-strong)
  vornask_compile_flag(-fstack-clash-protection)
  vornask_compile_flag(-fcf-protection)
  # Fortified library calls need optimisation; the sanitizers check those calls themselves.
  # A compiler that fortifies on its own may use another level: this one holds.
  if(NOT VORNASK_SANITIZE)
    add_compile_options("$<$<NOT:$<CONFIG:Debug>>:-U_FORTIFY_SOURCE;-D_FORTIFY_SOURCE=2>")
  endif()
  # No build folder in the programs, so that two builds of one commit give the same bytes.
  check_cxx_compiler_flag(-ffile-prefix-map=/=/ VORNASK_HAS_FILE_PREFIX_MAP)
  if(VORNASK_HAS_FILE_PREFIX_MAP)
    add_compile_options(-ffile-prefix-map=${PROJECT_SOURCE_DIR}/= -ffile-prefix-map=${PROJECT_BINARY_DIR}/=)
  endif()
endif()

set(CMAKE_POSITION_INDEPENDENT_CODE ON)
check_pie_supported()

vornask_link_flag(LINKER:-z,relro)
vornask_link_flag(LINKER:-z,now)
# The programs use only the C library (and its math functions): linking as needed keeps
# the C++ runtime out of every start.
vornask_link_flag(LINKER:--as-needed)
