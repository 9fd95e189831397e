# Installing VelFrame (cmake --install) and packaging it for Debian (cpack).
#
#   cmake --install build/release --prefix ~/.local
#   (cd build/release && cpack -G DEB)   # velframe_<version>_<arch>.deb
include(GNUInstallDirs)

# VELFRAME_WEB_PAGE_ADDRESS, VELFRAME_SUPPORT_MAIL_ADDRESS and
# VELFRAME_COMPANY_NAME are the program's own settings (top CMakeLists.txt).
# The AppStream component id: reverse domain name of the maker, then the program.
set(VELFRAME_APP_ID "example.vel_soft.velframe" CACHE STRING "The AppStream component id")
# The id names the metainfo file too.
velframe_require_match(VELFRAME_APP_ID "^[A-Za-z][A-Za-z0-9_-]*(\\.[A-Za-z][A-Za-z0-9_-]*)+$"
                       "a reverse domain name of letters, digits, _ and -, as example.vel_soft.velframe")
velframe_xml_text(VELFRAME_DEVELOPER_NAME_XML "${VELFRAME_COMPANY_NAME}")
velframe_xml_text(VELFRAME_WEB_PAGE_ADDRESS_XML "${VELFRAME_WEB_PAGE_ADDRESS}")

install(TARGETS velframe RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
install(FILES ${CMAKE_CURRENT_SOURCE_DIR}/data/velframe.desktop
        DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
foreach(size 16 22 24 32 48 64 128 256)
    install(FILES ${CMAKE_CURRENT_SOURCE_DIR}/data/icons/${size}x${size}/velframe.png
            DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/${size}x${size}/apps)
endforeach()
install(FILES ${CMAKE_CURRENT_SOURCE_DIR}/data/icons/velframe.svg
        DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps)
configure_file(${CMAKE_CURRENT_SOURCE_DIR}/data/velframe.metainfo.xml.in
               ${CMAKE_CURRENT_BINARY_DIR}/data/${VELFRAME_APP_ID}.metainfo.xml @ONLY)
install(FILES ${CMAKE_CURRENT_BINARY_DIR}/data/${VELFRAME_APP_ID}.metainfo.xml
        DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)

# The Debian package. Build it from a release build: the libraries of a
# sanitizer build would become dependencies.
set(CPACK_GENERATOR DEB)
# The settings reach cpack as they were given, quotes and backslashes included.
set(CPACK_VERBATIM_VARIABLES ON)
set(CPACK_PACKAGE_NAME velframe)
set(CPACK_PACKAGE_VENDOR "${VELFRAME_COMPANY_NAME}")
set(CPACK_PACKAGE_VERSION "${PROJECT_VERSION}")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "black frame with a see-through hole to watch a video through")
string(CONCAT CPACK_PACKAGE_DESCRIPTION
    "VelFrame shows one black, resizable frame window with a rectangular hole.\n"
    "Laid over a video player, it covers everything around the video in black,\n"
    "the hole being see-through and click-through. Needs X11 (or XWayland).")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_MAINTAINER
    "${VELFRAME_COMPANY_NAME} <${VELFRAME_SUPPORT_MAIL_ADDRESS}>")
set(CPACK_DEBIAN_PACKAGE_SECTION video)
set(CPACK_DEBIAN_PACKAGE_HOMEPAGE "${VELFRAME_WEB_PAGE_ADDRESS}")
# The Qt 6 and X libraries come from dpkg-shlibdeps; the Japanese font the
# program's texts are drawn with does not show up there.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_DEPENDS "fonts-ipafont-gothic, qt6-wayland")
include(CPack)
