# What `make install` and `cpack -G DEB` put on a system: the programs, the
# desktop integration (launcher entry, AppStream metadata, icons, file
# types), the manual pages and the bash completion, packaged as one Debian
# package, corvane-desktop.
#
# The programs are installed at the end of the top-level CMakeLists.txt
# (a deferred call), when every target is known wherever it is defined: the
# desktop application and the handheld simulator are packaged when they are
# built. Another part of the build can add a package it needs at run time
# that the library dependencies do not reveal (a plugin loaded by name):
#   set_property(GLOBAL APPEND PROPERTY CORVANE_PACKAGE_DEPENDS qt6-svg-plugins)
include(GNUInstallDirs)

set(CORVANE_PACKAGE_MAINTAINER "Corvane Desktop developers <corvane-desktop@localhost>" CACHE STRING
    "Maintainer named in the Debian package")

function(corvane_package)
  install(TARGETS corvane-cli RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
  get_property(depends GLOBAL PROPERTY CORVANE_PACKAGE_DEPENDS)
  if(TARGET corvane-desktop)
    install(TARGETS corvane-desktop RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
    corvane_install_desktop_entry()
    # Qt finds its windowing-system plugins at run time; libqt6gui6 only
    # recommends them.
    list(APPEND depends qt6-qpa-plugins)
  endif()
  if(TARGET wayfold-sim)
    install(TARGETS wayfold-sim RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
  endif()

  set(CPACK_PACKAGE_NAME corvane-desktop)
  set(CPACK_PACKAGE_VENDOR "Corvane Desktop developers")
  set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
  set(CPACK_PACKAGE_CONTACT "${CORVANE_PACKAGE_MAINTAINER}")
  set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "desktop companion of the Corvane handheld database")
  set(CPACK_PACKAGE_INSTALL_DIRECTORY corvane-desktop)
  set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
  set(CPACK_STRIP_FILES ON)
  set(CPACK_GENERATOR DEB)
  set(CPACK_SOURCE_GENERATOR "")

  set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
  set(CPACK_DEBIAN_PACKAGE_SECTION utils)
  set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
  # dpkg-shlibdeps (dpkg-dev) names the library packages the programs link.
  set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
  list(JOIN depends ", " CPACK_DEBIAN_PACKAGE_DEPENDS)
  # The desktop's MIME, launcher and icon caches are refreshed by the dpkg
  # triggers of these packages; bash-completion loads the completion.
  set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "shared-mime-info, desktop-file-utils, hicolor-icon-theme")
  set(CPACK_DEBIAN_PACKAGE_SUGGESTS "bash-completion")
  set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)
  # The summary line comes from CPACK_PACKAGE_DESCRIPTION_SUMMARY; lines
  # starting with a space are shown as they are.
  set(held)
  if(TARGET corvane-desktop)
    list(APPEND held " - corvane-desktop, the desktop application\n")
  endif()
  list(APPEND held " - corvane-cli, the same engine on the command line, with manual pages\n"
                   "   and bash completion\n")
  if(TARGET wayfold-sim)
    list(APPEND held " - wayfold-sim, a simulated handheld to synchronise with\n")
  endif()
  string(JOIN "" CPACK_DEBIAN_PACKAGE_DESCRIPTION
    "Corvane Desktop opens Corvane database files, shows their records as a\n"
    "table, edits them in generated forms, sorts, finds and filters, imports\n"
    "and exports delimited text, merges copies edited on different devices\n"
    "and synchronises with the handheld application.\n"
    "\n"
    "This package holds\n"
    ${held}
    "and registers the file types of database and forms files.")
  include(CPack)
endfunction()

cmake_language(DEFER DIRECTORY ${PROJECT_SOURCE_DIR} CALL corvane_package)
