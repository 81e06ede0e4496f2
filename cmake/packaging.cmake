# Installation and the Debian package.
#   cmake --install build/default --prefix /some/where   (bin/tarnwick, share/man/man1/tarnwick.1,
#                                                          share/doc/tarnwick/{copyright,changelog.gz})
#   make package                                          (build/default/tarnwick_<version>_<arch>.deb)
include(GNUInstallDirs)
include(${CMAKE_CURRENT_LIST_DIR}/platform_check.cmake)  # TARNWICK_DEB_ARCHITECTURE

install(TARGETS tarnwick RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
# Installed stripped, as Debian's dh_strip strips a packaged binary: no
# symbols or debug information (the build tree keeps them), and no .comment
# or .note section.
if(NOT CMAKE_STRIP)
  message(FATAL_ERROR "no strip program found; the installed binary is stripped with it")
endif()
install(CODE "
  set(tarnwick_installed \"\$ENV{DESTDIR}\${CMAKE_INSTALL_PREFIX}/${CMAKE_INSTALL_BINDIR}/$<TARGET_FILE_NAME:tarnwick>\")
  execute_process(COMMAND \"${CMAKE_STRIP}\" --remove-section=.comment --remove-section=.note
                          \"\${tarnwick_installed}\" RESULT_VARIABLE status)
  if(NOT status EQUAL 0)
    message(FATAL_ERROR \"could not strip \${tarnwick_installed}\")
  endif()")
install(FILES ${PROJECT_SOURCE_DIR}/man/tarnwick.1 DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)

# The package's maintainer: the project's own, unless the one who builds
# names another as Debian's own tools read it, with DEBFULLNAME and DEBEMAIL
# (which may hold "Name <address>" by itself); a part not named there is the
# project's.
set(TARNWICK_DEFAULT_MAINTAINER "the tarnwick developers <tarnwick@tarnwick.invalid>")
string(REGEX MATCH "^(.*[^ ]) *<([^<>]+)>$" tarnwick_default "${TARNWICK_DEFAULT_MAINTAINER}")
set(tarnwick_default_name "${CMAKE_MATCH_1}")
set(tarnwick_default_email "${CMAKE_MATCH_2}")
set(tarnwick_maintainer_name "$ENV{DEBFULLNAME}")
set(tarnwick_maintainer_email "$ENV{DEBEMAIL}")
if(tarnwick_maintainer_email MATCHES "^(.*[^ ]) *<([^<>]+)>$")
  if(tarnwick_maintainer_name STREQUAL "")
    set(tarnwick_maintainer_name "${CMAKE_MATCH_1}")
  endif()
  set(tarnwick_maintainer_email "${CMAKE_MATCH_2}")
endif()
if(tarnwick_maintainer_name STREQUAL "")
  set(tarnwick_maintainer_name "${tarnwick_default_name}")
endif()
if(tarnwick_maintainer_email STREQUAL "")
  set(tarnwick_maintainer_email "${tarnwick_default_email}")
endif()
set(TARNWICK_MAINTAINER "${tarnwick_maintainer_name} <${tarnwick_maintainer_email}>")

# The package's date: SOURCE_DATE_EPOCH when it is set, otherwise the time of
# the last commit, so that the same sources give the same package. The
# changelog's date is formatted from it (string(TIMESTAMP) reads it).
if(DEFINED ENV{SOURCE_DATE_EPOCH})
  set(TARNWICK_SOURCE_DATE_EPOCH "$ENV{SOURCE_DATE_EPOCH}")
  if(NOT TARNWICK_SOURCE_DATE_EPOCH MATCHES "^[0-9]+$")
    message(FATAL_ERROR "SOURCE_DATE_EPOCH is '${TARNWICK_SOURCE_DATE_EPOCH}', not a count of seconds")
  endif()
  string(TIMESTAMP tarnwick_changelog_date "%a, %d %b %Y %H:%M:%S +0000" UTC)
else()
  execute_process(COMMAND git log -1 --format=%ct WORKING_DIRECTORY ${PROJECT_SOURCE_DIR}
                  OUTPUT_VARIABLE TARNWICK_SOURCE_DATE_EPOCH OUTPUT_STRIP_TRAILING_WHITESPACE
                  RESULT_VARIABLE status ERROR_QUIET)
  if(NOT status EQUAL 0 OR NOT TARNWICK_SOURCE_DATE_EPOCH MATCHES "^[0-9]+$")
    string(TIMESTAMP TARNWICK_SOURCE_DATE_EPOCH "%s" UTC)  # not from a clone: now
  endif()
  set(ENV{SOURCE_DATE_EPOCH} "${TARNWICK_SOURCE_DATE_EPOCH}")
  string(TIMESTAMP tarnwick_changelog_date "%a, %d %b %Y %H:%M:%S +0000" UTC)
  unset(ENV{SOURCE_DATE_EPOCH})
endif()

# The changelog of a native package, usr/share/doc/tarnwick/changelog.gz, and
# the machine-readable copyright file with the licence from LICENSE.
set(tarnwick_doc ${PROJECT_BINARY_DIR}/doc)
file(MAKE_DIRECTORY ${tarnwick_doc})
# Written from templates with @ONLY: a name or a licence text is taken as it
# stands, never expanded again.
# The changelog is kept in cmake/changelog.in. Its newest entry is this
# version's, signed by the package's maintainer and dated as the package;
# older entries keep the trailers they were written with.
set(tarnwick_changelog_source ${PROJECT_SOURCE_DIR}/cmake/changelog.in)
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${tarnwick_changelog_source})
file(STRINGS ${tarnwick_changelog_source} tarnwick_changelog_first LIMIT_COUNT 1)
if(NOT tarnwick_changelog_first MATCHES "^tarnwick \\(${PROJECT_VERSION}\\) ")
  message(FATAL_ERROR "cmake/changelog.in begins with '${tarnwick_changelog_first}', "
                      "not with an entry for tarnwick ${PROJECT_VERSION}")
endif()
configure_file(${tarnwick_changelog_source} ${tarnwick_doc}/changelog @ONLY)
execute_process(COMMAND gzip -9n -c ${tarnwick_doc}/changelog OUTPUT_FILE ${tarnwick_doc}/changelog.gz
                RESULT_VARIABLE status)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "could not compress ${tarnwick_doc}/changelog")
endif()
file(READ ${PROJECT_SOURCE_DIR}/LICENSE tarnwick_licence)
if(NOT tarnwick_licence MATCHES "\nCopyright \\(c\\) ([^\n]+)\n")
  message(FATAL_ERROR "LICENSE has no line 'Copyright (c) <years> <holders>'")
endif()
set(tarnwick_copyright "${CMAKE_MATCH_1}")
string(FIND "${tarnwick_licence}" "Permission is hereby granted" start)
string(SUBSTRING "${tarnwick_licence}" ${start} -1 tarnwick_licence)
string(STRIP "${tarnwick_licence}" tarnwick_licence)
string(REPLACE "\n\n" "\n.\n" tarnwick_licence "${tarnwick_licence}")
string(REPLACE "\n" "\n " tarnwick_licence "${tarnwick_licence}")
file(CONFIGURE OUTPUT ${tarnwick_doc}/copyright @ONLY CONTENT
"Format: https://www.debian.org/doc/packaging-manuals/copyright-format/1.0/
Upstream-Name: tarnwick

Files: *
Copyright: @tarnwick_copyright@
License: Expat

License: Expat
 @tarnwick_licence@
Comment: The MIT licence, under the name Debian gives this text.
")
install(FILES ${tarnwick_doc}/copyright ${tarnwick_doc}/changelog.gz DESTINATION ${CMAKE_INSTALL_DOCDIR})

# The values reach cpack exactly as set here: a maintainer's name is not
# read as CMake code.
set(CPACK_VERBATIM_VARIABLES ON)
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME tarnwick)
set(CPACK_PACKAGE_VENDOR "tarnwick")
set(CPACK_PACKAGE_CONTACT "${TARNWICK_MAINTAINER}")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY
    "meteorological calculators: text console, command line and CSV batch filter")
string(CONCAT CPACK_PACKAGE_DESCRIPTION
       "Five calculators (air properties, air stability, relative humidity,\n"
       "windchill and temperature-humidity index) with three faces over the same\n"
       "calculations:\n"
       " * the console: a menu-driven 80x25 colour text screen that asks the\n"
       "   readings one by one and answers with fixed-format reports, or a plain\n"
       "   transcript when its input or output is not a terminal;\n"
       " * the command line: one calculation a run, written as the report, as CSV\n"
       "   or as JSON;\n"
       " * the batch filter: the results added to every row of a CSV file, in\n"
       "   constant memory, each row that has none kept in place with its reason.\n"
       "Every stored number is a 32-bit float and every expression is evaluated at\n"
       "80-bit extended precision, so each digit follows from that arithmetic.\n"
       "The Python module is installed with pip, not by this package.")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_ARCHITECTURE ${TARNWICK_DEB_ARCHITECTURE})
set(CPACK_DEBIAN_PACKAGE_SECTION science)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
# The archive's time stamps, read by CPack at packaging time.
set(CPACK_PROJECT_CONFIG_FILE ${PROJECT_BINARY_DIR}/CPackEpoch.cmake)
file(CONFIGURE OUTPUT ${CPACK_PROJECT_CONFIG_FILE} @ONLY CONTENT
     "if(NOT DEFINED ENV{SOURCE_DATE_EPOCH})\n  set(ENV{SOURCE_DATE_EPOCH} @TARNWICK_SOURCE_DATE_EPOCH@)\nendif()\n")

# The run-time dependencies (the wide ncurses library, zlib for gzip input,
# the C and C++ run-time libraries) are read off the binary by
# dpkg-shlibdeps where it is installed; otherwise, and for another
# architecture (whose libraries dpkg does not know here), they are named.
find_program(TARNWICK_DPKG_SHLIBDEPS dpkg-shlibdeps)
if(TARNWICK_DPKG_SHLIBDEPS AND NOT CMAKE_CROSSCOMPILING)
  set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
else()
  set(CPACK_DEBIAN_PACKAGE_DEPENDS
      "libc6, libgcc-s1, libncursesw6, libstdc++6, libtinfo6, zlib1g")
endif()

# Debian keeps manual pages compressed.
set(CPACK_PRE_BUILD_SCRIPTS ${PROJECT_SOURCE_DIR}/cmake/compress_man_pages.cmake)

include(CPack)
