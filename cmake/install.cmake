# Install rules and the Debian package.
#
#   cmake --install build --prefix /usr     the program, the sample catalogue,
#                                           the desktop entry, icons, metainfo
#   cmake --build build --target package    build/zorvik_<version>_<arch>.deb
#
# The installed program finds the catalogue in <prefix>/share/zorvik/Data
# through the platform's application data folders.
include(GNUInstallDirs)
# Folders the install makes are 0755, whatever the umask of the build.
set(CMAKE_INSTALL_DEFAULT_DIRECTORY_PERMISSIONS
    OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)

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
# Completion of zorvik-search's options, media and formats in bash.
install(FILES ${ZORVIK_PACKAGING_DIR}/completion/zorvik-search
        DESTINATION ${CMAKE_INSTALL_DATADIR}/bash-completion/completions)
# Rendered by tools/make_art.py from the drawing of the window icon.
install(DIRECTORY ${ZORVIK_PACKAGING_DIR}/icons/hicolor
        DESTINATION ${CMAKE_INSTALL_DATADIR}/icons)

# The manual pages and the changelog are installed compressed, as Debian
# wants them (gzip -9n: the same bytes at every build); the copyright file
# lies beside the changelog.
find_program(ZORVIK_GZIP gzip REQUIRED)
function(zorvik_gzip source target)
  execute_process(COMMAND ${ZORVIK_GZIP} -9nc ${source} OUTPUT_FILE ${target} RESULT_VARIABLE failed)
  if(failed)
    message(FATAL_ERROR "gzip ${source}: ${failed}")
  endif()
endfunction()
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS
             ${ZORVIK_PACKAGING_DIR}/man/zorvik.1 ${ZORVIK_PACKAGING_DIR}/man/zorvik-search.1
             ${ZORVIK_PACKAGING_DIR}/debian/changelog)
foreach(page zorvik zorvik-search)
  configure_file(${ZORVIK_PACKAGING_DIR}/man/${page}.1 ${CMAKE_CURRENT_BINARY_DIR}/packaging/man/${page}.1 @ONLY)
  zorvik_gzip(${CMAKE_CURRENT_BINARY_DIR}/packaging/man/${page}.1
              ${CMAKE_CURRENT_BINARY_DIR}/packaging/man/${page}.1.gz)
  install(FILES ${CMAKE_CURRENT_BINARY_DIR}/packaging/man/${page}.1.gz DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
endforeach()
zorvik_gzip(${ZORVIK_PACKAGING_DIR}/debian/changelog ${CMAKE_CURRENT_BINARY_DIR}/packaging/changelog.gz)
install(FILES ${CMAKE_CURRENT_BINARY_DIR}/packaging/changelog.gz ${ZORVIK_PACKAGING_DIR}/debian/copyright
        DESTINATION ${CMAKE_INSTALL_DATADIR}/doc/zorvik)

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME zorvik)
set(CPACK_PACKAGE_VENDOR "Redakce Zorviku")
set(CPACK_PACKAGE_CONTACT "Redakce Zorviku <redakce@zorvik.cz>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "catalogue browser for the archive of the Zorvik games magazine")
set(CPACK_PACKAGE_DESCRIPTION
    "Zorvik - Databáze shows what every printed issue of the Czech games magazine\n"
    "Zorvik and its cover discs (CD, DVD) contained: sections in tables sorted by\n"
    "title, a search over a whole medium and a full listing. The interface is\n"
    "Czech. zorvik-search searches the catalogue on the command line.\n"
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
# Qt's own texts (context menus, the file dialog) in Czech come from
# qt6-translations-l10n; without it they are English and nothing else changes.
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "qt6-translations-l10n")
# Folders 0755 and files 0644 in the package, whatever the umask of the build.
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)

set(CPACK_DEBIAN_PACKAGE_HOMEPAGE "https://www.zorvik.cz")
include(CPack)
