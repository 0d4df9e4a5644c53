# The desktop install (`make package`): the app in bin, the preset files in share/velmorinth,
# a desktop entry and the bundle icons in the hicolor theme, packed as a Debian package.
set(VELMORINTH_PRODUCT_NAME "Velmorinth")
set(VELMORINTH_APP_ID "com.velmorinth.app")
set(VELMORINTH_DESCRIPTION "Velmorinth Desktop App")
# The program name: the instance part of the window's WM_CLASS and its Wayland app id.
set(VELMORINTH_WM_CLASS "velmorinth")

set(_desktop_entry ${CMAKE_BINARY_DIR}/${VELMORINTH_APP_ID}.desktop)
configure_file(${CMAKE_CURRENT_LIST_DIR}/velmorinth.desktop.in ${_desktop_entry} @ONLY)
install(FILES ${_desktop_entry} DESTINATION share/applications)

# 128x128@2x is the 256 px picture.
foreach(_icon 32x32:32x32 128x128:128x128 128x128@2x:256x256)
  string(REPLACE ":" ";" _icon ${_icon})
  list(GET _icon 0 _file)
  list(GET _icon 1 _size)
  install(FILES ${CMAKE_SOURCE_DIR}/icons/${_file}.png
          DESTINATION share/icons/hicolor/${_size}/apps RENAME ${VELMORINTH_APP_ID}.png)
endforeach()

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME "velmorinth-app")
set(CPACK_PACKAGE_VENDOR "Velmorinth")
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY ${VELMORINTH_DESCRIPTION})
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_MAINTAINER "Velmorinth")
set(CPACK_DEBIAN_PACKAGE_SECTION games)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# libcurl is opened at run time, so invisible to dpkg-shlibdeps; 7.85.0 brought
# CURLOPT_PROTOCOLS_STR. Certificate checks are on, so every HTTPS request needs the CA store.
set(CPACK_DEBIAN_PACKAGE_DEPENDS "libcurl4 (>= 7.85.0), ca-certificates")
# The page's fonts (it falls back to others without them); the game runs on Java 17 or newer.
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "fonts-inter, fonts-jetbrains-mono, openjdk-17-jre | java17-runtime")
include(CPack)
