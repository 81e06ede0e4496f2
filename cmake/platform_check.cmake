include_guard(GLOBAL)
# The program's extended arithmetic is its own, so it builds for any 64-bit
# or 32-bit target with IEEE floats; where the target's long double is the
# x87's 80-bit type (amd64, i386) the x87 carries the basic operations
# (TARNWICK_X87), elsewhere the software implementation does. The compiler's
# own target is asked (not the host's name), so a cross compiler or a flag
# such as -m32 is judged by what it really produces. Sets
# TARNWICK_DEB_ARCHITECTURE to the Debian name of that architecture.
include(CheckCXXSourceCompiles)
include(CMakePushCheckState)

cmake_push_check_state(RESET)
# Compiling is enough to read the target's macros; nothing needs linking.
set(CMAKE_TRY_COMPILE_TARGET_TYPE STATIC_LIBRARY)
set(CMAKE_REQUIRED_QUIET ON)
# Asked again at each configure: flags or a toolchain may have changed since.
foreach(check TARNWICK_TARGET_AMD64 TARNWICK_TARGET_I386 TARNWICK_TARGET_ARM64 TARNWICK_X87)
  unset(${check} CACHE)
endforeach()
check_cxx_source_compiles([[
#if !(defined(__x86_64__) && !defined(__ILP32__))
#error not amd64
#endif
int main() { return 0; }
]] TARNWICK_TARGET_AMD64)
check_cxx_source_compiles([[
#if !defined(__i386__)
#error not i386
#endif
int main() { return 0; }
]] TARNWICK_TARGET_I386)
check_cxx_source_compiles([[
#if !(defined(__aarch64__) && !defined(__ILP32__))
#error not arm64
#endif
int main() { return 0; }
]] TARNWICK_TARGET_ARM64)
check_cxx_source_compiles([[
#if !((defined(__x86_64__) || defined(__i386__)) && __LDBL_MANT_DIG__ == 64)
#error no x87 extended long double
#endif
int main() { return 0; }
]] TARNWICK_X87)
cmake_pop_check_state()

if(TARNWICK_TARGET_AMD64)
  set(TARNWICK_DEB_ARCHITECTURE amd64)
elseif(TARNWICK_TARGET_I386)
  set(TARNWICK_DEB_ARCHITECTURE i386)
elseif(TARNWICK_TARGET_ARM64)
  set(TARNWICK_DEB_ARCHITECTURE arm64)
else()
  string(TOLOWER "${CMAKE_SYSTEM_PROCESSOR}" TARNWICK_DEB_ARCHITECTURE)
endif()
if(TARNWICK_X87 AND NOT TARNWICK_SOFT_EXTENDED)
  message(STATUS "tarnwick: target ${TARNWICK_DEB_ARCHITECTURE}, the x87 carries the extended arithmetic")
else()
  message(STATUS "tarnwick: target ${TARNWICK_DEB_ARCHITECTURE}, the extended arithmetic in software")
endif()
