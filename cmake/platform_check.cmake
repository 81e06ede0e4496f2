include_guard(GLOBAL)
# Every report digit comes from x87's 80-bit extended intermediates, so the
# program builds only for a target whose long double is that type: amd64 and
# i386. The compiler's own target is asked (not the host's name), so a cross
# compiler or a flag such as -m32 is judged by what it really produces.
# Sets TARNWICK_DEB_ARCHITECTURE to the Debian name of that architecture.
include(CheckCXXSourceCompiles)
include(CMakePushCheckState)

cmake_push_check_state(RESET)
# Compiling is enough to read the target's macros; nothing needs linking.
set(CMAKE_TRY_COMPILE_TARGET_TYPE STATIC_LIBRARY)
set(CMAKE_REQUIRED_QUIET ON)
# Asked again at each configure: flags or a toolchain may have changed since.
unset(TARNWICK_TARGET_AMD64 CACHE)
unset(TARNWICK_TARGET_I386 CACHE)
check_cxx_source_compiles([[
#if !(defined(__x86_64__) && !defined(__ILP32__) && __LDBL_MANT_DIG__ == 64)
#error not amd64 with x87 extended long double
#endif
int main() { return 0; }
]] TARNWICK_TARGET_AMD64)
check_cxx_source_compiles([[
#if !(defined(__i386__) && __LDBL_MANT_DIG__ == 64)
#error not i386 with x87 extended long double
#endif
int main() { return 0; }
]] TARNWICK_TARGET_I386)
cmake_pop_check_state()

if(TARNWICK_TARGET_AMD64)
  set(TARNWICK_DEB_ARCHITECTURE amd64)
elseif(TARNWICK_TARGET_I386)
  set(TARNWICK_DEB_ARCHITECTURE i386)
else()
  set(target "${CMAKE_SYSTEM_PROCESSOR}")
  if(CMAKE_CXX_COMPILER_TARGET)
    string(APPEND target " (${CMAKE_CXX_COMPILER_TARGET})")
  endif()
  message(FATAL_ERROR
          "tarnwick builds only for amd64 (x86-64) and i386: its results need x87's 80-bit "
          "long double, and ${CMAKE_CXX_COMPILER} targets ${target} "
          "without it. Use a compiler for one of those two.")
endif()
message(STATUS "tarnwick: target architecture ${TARNWICK_DEB_ARCHITECTURE}, x87 extended long double")
