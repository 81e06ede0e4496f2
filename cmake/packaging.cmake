# Installation and the Debian package.
#   cmake --install build/default --prefix /some/where   (bin/tarnwick, share/man/man1/tarnwick.1)
#   make package                                          (build/default/tarnwick_<version>_<arch>.deb)
include(GNUInstallDirs)

install(TARGETS tarnwick RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
install(FILES ${PROJECT_SOURCE_DIR}/man/tarnwick.1 DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME tarnwick)
set(CPACK_PACKAGE_VENDOR "tarnwick")
set(CPACK_PACKAGE_CONTACT "tarnwick maintainers <tarnwick@invalid>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "meteorological calculators for an 80x25 colour text console")
string(CONCAT CPACK_PACKAGE_DESCRIPTION
       "A menu-driven set of five calculators: air properties, air stability, relative\n"
       "humidity, windchill and temperature-humidity index. Each asks its readings one\n"
       "by one and answers with a fixed-format report. It runs full screen on a\n"
       "terminal and as a plain transcript when its output is not a terminal.")
set(CPACK_STRIP_FILES ON)  # the RelWithDebInfo build's debug info stays out of the package
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION science)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)

# The run-time dependencies (the wide ncurses library, the C and C++ run-time
# libraries) are read off the binary by dpkg-shlibdeps where it is installed;
# otherwise they are named here.
find_program(TARNWICK_DPKG_SHLIBDEPS dpkg-shlibdeps)
if(TARNWICK_DPKG_SHLIBDEPS)
  set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
else()
  set(CPACK_DEBIAN_PACKAGE_DEPENDS "libc6, libgcc-s1, libncursesw6, libstdc++6, libtinfo6")
endif()

# Debian keeps manual pages compressed.
set(CPACK_PRE_BUILD_SCRIPTS ${PROJECT_SOURCE_DIR}/cmake/compress_man_pages.cmake)

include(CPack)
