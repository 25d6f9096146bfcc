# Install rules and the Debian package.
#
#   cmake --install build --prefix /usr     the program, the sample catalogue,
#                                           the desktop entry, icons, metainfo
#   cmake --build build --target package    build/zorvik_<version>_<arch>.deb
#
# The installed program finds the catalogue in <prefix>/share/zorvik/Data
# through the platform's application data folders.
include(GNUInstallDirs)

set(ZORVIK_DESKTOP_ID cz.zorvik.Databaze)
# The window class X11 window managers see: Qt uses the program's file name.
set(ZORVIK_WM_CLASS zorvik)
set(ZORVIK_PACKAGING_DIR ${CMAKE_CURRENT_SOURCE_DIR}/packaging)

configure_file(${ZORVIK_PACKAGING_DIR}/${ZORVIK_DESKTOP_ID}.desktop
               ${CMAKE_CURRENT_BINARY_DIR}/packaging/${ZORVIK_DESKTOP_ID}.desktop @ONLY)
configure_file(${ZORVIK_PACKAGING_DIR}/${ZORVIK_DESKTOP_ID}.metainfo.xml
               ${CMAKE_CURRENT_BINARY_DIR}/packaging/${ZORVIK_DESKTOP_ID}.metainfo.xml @ONLY)

install(TARGETS zorvik zorvik-search RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
install(DIRECTORY ${CMAKE_CURRENT_SOURCE_DIR}/Data/
        DESTINATION ${CMAKE_INSTALL_DATADIR}/zorvik/Data)
install(FILES ${CMAKE_CURRENT_BINARY_DIR}/packaging/${ZORVIK_DESKTOP_ID}.desktop
        DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
install(FILES ${CMAKE_CURRENT_BINARY_DIR}/packaging/${ZORVIK_DESKTOP_ID}.metainfo.xml
        DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)
# Rendered by tools/make_art.py from the drawing of the window icon.
install(DIRECTORY ${ZORVIK_PACKAGING_DIR}/icons/hicolor
        DESTINATION ${CMAKE_INSTALL_DATADIR}/icons)

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME zorvik)
set(CPACK_PACKAGE_VENDOR "Redakce Zorviku")
set(CPACK_PACKAGE_CONTACT "Redakce Zorviku <redakce@zorvik.cz>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "catalogue browser for the archive of the Zorvik games magazine")
set(CPACK_PACKAGE_DESCRIPTION
    "Zorvik - Databáze shows what every printed issue of the Czech games magazine\n"
    "Zorvik and its cover discs (CD, DVD) contained: sections, sortable tables,\n"
    "a search over a whole medium and a full listing. The interface is Czech.\n"
    "A sample catalogue is installed in /usr/share/zorvik/Data.")
string(REPLACE ";" "" CPACK_PACKAGE_DESCRIPTION "${CPACK_PACKAGE_DESCRIPTION}")
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION misc)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
# The Qt and C++ libraries come from dpkg-shlibdeps; the fonts the window is
# drawn with are named here (Liberation Sans and Serif, DejaVu Sans Condensed).
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_DEPENDS "fonts-liberation | fonts-liberation2, fonts-dejavu-extra, fontconfig")
set(CPACK_DEBIAN_PACKAGE_HOMEPAGE "https://www.zorvik.cz")
include(CPack)
