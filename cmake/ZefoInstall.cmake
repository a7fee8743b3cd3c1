# The installed program and its package. `cmake --install build --prefix P` lays the program out as a
# Linux package does, so that it runs from any prefix, also one that is read-only afterwards:
#
#   P/bin/zefo                                   the program
#   P/share/zefo/                                its program folder: bin/ (installation data), help/
#                                                (the HTML guide of Help > Contents), config/ and files/
#                                                (the sample documents a new user's folder starts with)
#   P/share/applications/zefo.desktop            menu entry, opening .zpp and .zcn documents
#   P/share/icons/hicolor/*/apps/zefo.*          icon
#   P/share/mime/packages/zefo.xml               the two document types
#   P/share/doc/zefo/                            README, CHANGELOG, copyright (the program's and the
#                                                data's terms) and docs/
#
# The program finds its folder from its own (ZEFO_INSTALLED_DATA_FOLDER, relative to P/bin) and never
# writes there: the user's files go to the user's own folders (src/session/startup_folders.h). Run from
# the build tree it keeps everything beside itself as before.
#
# `cpack -G DEB` in the build folder makes zefo_<version>_<arch>.deb for /usr, its dependencies those of
# the Debian 12 runtime packages of the libraries it links (dpkg-shlibdeps).
include(GNUInstallDirs)

set(ZEFO_INSTALL_PROGRAM_FOLDER ${CMAKE_INSTALL_DATADIR}/zefo)
file(RELATIVE_PATH ZEFO_INSTALLED_DATA_FOLDER ${CMAKE_INSTALL_FULL_BINDIR}
     ${CMAKE_INSTALL_FULL_DATADIR}/zefo)
target_compile_definitions(zefo PRIVATE ZEFO_INSTALLED_DATA_FOLDER="${ZEFO_INSTALLED_DATA_FOLDER}")

install(TARGETS zefo RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
install(DIRECTORY ${PROJECT_SOURCE_DIR}/data/ DESTINATION ${ZEFO_INSTALL_PROGRAM_FOLDER}/bin)
install(DIRECTORY ${PROJECT_SOURCE_DIR}/examples/ DESTINATION ${ZEFO_INSTALL_PROGRAM_FOLDER}/files/examples)
install(FILES ${ZEFO_DEFAULT_CONFIGURATION} DESTINATION ${ZEFO_INSTALL_PROGRAM_FOLDER}/config)
install(FILES ${ZEFO_DEFAULT_CATCHER_SETUP} DESTINATION ${ZEFO_INSTALL_PROGRAM_FOLDER}/files)
install(DIRECTORY ${CMAKE_BINARY_DIR}/help/ DESTINATION ${ZEFO_INSTALL_PROGRAM_FOLDER}/help)

set(desktop ${PROJECT_SOURCE_DIR}/resources/desktop)
set(icons ${PROJECT_SOURCE_DIR}/resources/icons)
# The menu entry starts the program by its installed path, so that it works from a prefix that is not on
# the PATH; the prefix is the one of the installation (--prefix, or the package's /usr).
install(CODE "
    file(READ \"${desktop}/zefo.desktop\" entry)
    string(REPLACE \"Exec=zefo \" \"Exec=\${CMAKE_INSTALL_PREFIX}/${CMAKE_INSTALL_BINDIR}/zefo \" entry \"\${entry}\")
    file(WRITE \"\$ENV{DESTDIR}\${CMAKE_INSTALL_PREFIX}/${CMAKE_INSTALL_DATADIR}/applications/zefo.desktop\" \"\${entry}\")
")
install(FILES ${desktop}/zefo-mime.xml DESTINATION ${CMAKE_INSTALL_DATADIR}/mime/packages RENAME zefo.xml)
install(FILES ${icons}/zefo.svg DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps)
foreach(size IN ITEMS 48 256)
    install(FILES ${icons}/zefo-${size}.png DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/${size}x${size}/apps
            RENAME zefo.png)
endforeach()
install(FILES ${PROJECT_SOURCE_DIR}/README.md ${PROJECT_SOURCE_DIR}/CHANGELOG.md
              ${PROJECT_SOURCE_DIR}/resources/package/copyright
        DESTINATION ${CMAKE_INSTALL_DATADIR}/doc/zefo)
install(DIRECTORY ${PROJECT_SOURCE_DIR}/docs/ DESTINATION ${CMAKE_INSTALL_DATADIR}/doc/zefo/docs)

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME zefo)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "planning of experiments with beams of radioactive ions")
string(CONCAT CPACK_PACKAGE_DESCRIPTION
    "For a primary beam, a production target and a beam line of dipoles, quadrupoles, wedges and filters, "
    "ZEFO++ computes each fragment's production cross section, kinematics, transmission and rate, and shows "
    "them on a chart of nuclides, in plots and text windows.")
# The package's maintainer, "Name <address>" as Debian asks. The default address lies in the reserved
# domain "invalid", which nobody can own or take mail at, so no stranger is named; a package that leaves
# the lab sets the address of whoever keeps it: -DZEFO_PACKAGE_MAINTAINER="Name <address>".
set(ZEFO_PACKAGE_MAINTAINER "ZEFO++ developers <maintainers@zefo.invalid>" CACHE STRING
    "Maintainer of the Debian package, \"Name <address>\"")
if(NOT ZEFO_PACKAGE_MAINTAINER MATCHES "^[^<>@]+ <[^<>@ ]+@[^<>@ ]+>$")
    message(FATAL_ERROR "ZEFO_PACKAGE_MAINTAINER must read \"Name <address>\", not \"${ZEFO_PACKAGE_MAINTAINER}\"")
endif()
set(CPACK_PACKAGE_CONTACT "${ZEFO_PACKAGE_MAINTAINER}")
set(CPACK_DEBIAN_PACKAGE_MAINTAINER "${ZEFO_PACKAGE_MAINTAINER}")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION science)
# The dependencies are the packages of the shared libraries it links (Qt 6, Qt Multimedia for the sounds,
# shapelib, the C++ runtime), as dpkg-shlibdeps finds them; Qt's X11 and offscreen platforms come with
# libqt6gui6, the sound backends with libqt6multimedia6.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# The desktop's platform themes (file dialogs, colours); help pages and web links open through xdg-open;
# the windows ask for a sans, a serif and a fixed face; the FORTRAN-to-C assistant runs f2c.
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "qt6-qpa-plugins, xdg-utils, fonts-dejavu-core, f2c")
include(CPack)
