# The hardening Debian builds its packages with, where it leaves the arithmetic
# alone: checked string and memory functions (_FORTIFY_SOURCE) and a
# read-only, fully bound relocation table (RELRO with BIND_NOW). Neither
# touches how a floating-point expression is evaluated.
#
# _FORTIFY_SOURCE needs an optimised build (glibc warns without one), and the
# sanitizer and fuzzer builds keep their own checks of the same functions.
if(NOT TARNWICK_SANITIZE AND NOT TARNWICK_FUZZ AND NOT TARNWICK_TSAN)
  add_compile_definitions($<$<CONFIG:Release,RelWithDebInfo,MinSizeRel>:_FORTIFY_SOURCE=2>)
endif()
add_link_options(LINKER:-z,relro,-z,now)
