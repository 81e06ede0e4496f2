# Cross-compiling for arm64 (aarch64) with Debian's g++-aarch64-linux-gnu,
# against arm64's ncurses, zlib and GoogleTest from Debian's packages
# unpacked by tools/arm64_sysroot.sh into build/arm64-sysroot. The tests run
# the programs through qemu-user, with the cross compiler's arm64 C library
# as its prefix and the sysroot's libraries on the guest's library path.
set(CMAKE_SYSTEM_NAME Linux)
set(CMAKE_SYSTEM_PROCESSOR aarch64)
set(CMAKE_C_COMPILER aarch64-linux-gnu-gcc)
set(CMAKE_CXX_COMPILER aarch64-linux-gnu-g++)
set(CMAKE_LIBRARY_ARCHITECTURE aarch64-linux-gnu)

get_filename_component(tarnwick_arm64_sysroot "${CMAKE_CURRENT_LIST_DIR}/../build/arm64-sysroot"
                       ABSOLUTE)
set(CMAKE_FIND_ROOT_PATH "${tarnwick_arm64_sysroot}" /usr/aarch64-linux-gnu)
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)
set(tarnwick_arm64_libraries
    "${tarnwick_arm64_sysroot}/usr/lib/aarch64-linux-gnu:${tarnwick_arm64_sysroot}/lib/aarch64-linux-gnu")
set(tarnwick_arm64_link
    "-L${tarnwick_arm64_sysroot}/usr/lib/aarch64-linux-gnu -L${tarnwick_arm64_sysroot}/lib/aarch64-linux-gnu -Wl,-rpath-link,${tarnwick_arm64_libraries}")
set(CMAKE_EXE_LINKER_FLAGS_INIT "${tarnwick_arm64_link}")
set(CMAKE_SHARED_LINKER_FLAGS_INIT "${tarnwick_arm64_link}")

# No binfmt handler is registered: every arm64 program is started through this.
set(CMAKE_CROSSCOMPILING_EMULATOR qemu-aarch64 -L /usr/aarch64-linux-gnu -E
    "LD_LIBRARY_PATH=${tarnwick_arm64_libraries}")
