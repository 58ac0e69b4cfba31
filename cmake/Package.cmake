# The Debian package: `cpack -G DEB` in the build folder (or the target
# `package_deb`) makes tockwell_VERSION_ARCH.deb from the install rules, so the
# package holds exactly what `cmake --install` puts in place, below /usr.

include(GNUInstallDirs)

# The documentation a Debian package carries: the copyright, the changelog
# and the manual page, the last two compressed as Debian's tools expect.
set(TOCKWELL_DOC_DIR ${CMAKE_INSTALL_DATADIR}/doc/tockwell)
set(tockwell_packaging ${CMAKE_BINARY_DIR}/packaging)
# The manual page, the metadata, the copyright and the list of configuration
# files name the version, the year or the application id, taken from the
# project like everything else.
configure_file(${CMAKE_SOURCE_DIR}/packaging/tockwell.1.in ${tockwell_packaging}/tockwell.1 @ONLY)
configure_file(${CMAKE_SOURCE_DIR}/packaging/tockwell-wake-helper.8.in ${tockwell_packaging}/tockwell-wake-helper.8 @ONLY)
set(tockwell_metainfo_file ${tockwell_packaging}/${TOCKWELL_APP_ID}.metainfo.xml)
configure_file(${CMAKE_SOURCE_DIR}/packaging/tockwell.metainfo.xml.in ${tockwell_metainfo_file} @ONLY)
configure_file(${CMAKE_SOURCE_DIR}/packaging/copyright.in ${tockwell_packaging}/copyright @ONLY)
configure_file(${CMAKE_SOURCE_DIR}/packaging/conffiles.in ${tockwell_packaging}/conffiles @ONLY)
# The changelog and the metainfo list every release; their newest must be this one.
file(STRINGS ${CMAKE_SOURCE_DIR}/packaging/changelog tockwell_newest LIMIT_COUNT 1)
if(NOT tockwell_newest MATCHES "^tockwell \\(${PROJECT_VERSION}\\) ")
  message(FATAL_ERROR "packaging/changelog must begin with the release ${PROJECT_VERSION}: ${tockwell_newest}")
endif()
file(READ ${tockwell_metainfo_file} tockwell_metainfo)
string(REGEX MATCH "<release version=\"[^\"]*\"" tockwell_newest "${tockwell_metainfo}")
if(NOT tockwell_newest STREQUAL "<release version=\"${PROJECT_VERSION}\"")
  message(FATAL_ERROR "the metainfo's first release must be ${PROJECT_VERSION}: ${tockwell_newest}")
endif()
foreach(doc ${CMAKE_SOURCE_DIR}/packaging/changelog ${tockwell_packaging}/tockwell.1
    ${tockwell_packaging}/tockwell-wake-helper.8)
  get_filename_component(name ${doc} NAME)
  add_custom_command(OUTPUT ${tockwell_packaging}/${name}.gz
                     COMMAND ${CMAKE_COMMAND} -E make_directory ${tockwell_packaging}
                     COMMAND gzip -9n -c ${doc} > ${tockwell_packaging}/${name}.gz
                     DEPENDS ${doc}
                     VERBATIM)
endforeach()
add_custom_target(tockwell_docs ALL DEPENDS ${tockwell_packaging}/changelog.gz ${tockwell_packaging}/tockwell.1.gz
                                          ${tockwell_packaging}/tockwell-wake-helper.8.gz)
install(FILES ${tockwell_packaging}/tockwell.1.gz DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
install(FILES ${tockwell_packaging}/copyright ${tockwell_packaging}/changelog.gz
        DESTINATION ${TOCKWELL_DOC_DIR})
install(FILES ${tockwell_metainfo_file}
        DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME tockwell)
set(CPACK_PACKAGE_VENDOR "The Tockwell developers")
set(CPACK_PACKAGE_CONTACT "The Tockwell developers <feedback@tockwell.org>")
# Debian versions have no "/": 2022/3 is 2022.3 here, as in the project version.
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "alarm clock in the system tray")
set(CPACK_DEBIAN_PACKAGE_DESCRIPTION
    "Tockwell is a small alarm clock that lives in the desktop's system tray.
Set the time, one of eight sounds and a snooze length from the icon's menu;
at that second it rings with a dialog and a desktop notification that let
you stop or snooze it. It starts at every login.")
set(CPACK_DEBIAN_PACKAGE_SECTION utils)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_HOMEPAGE "https://www.tockwell.org")
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
# Library dependencies as dpkg-shlibdeps finds them in the program; what is
# loaded at run time is named by hand: the Qt plugins, and the sound
# libraries, which the program opens at its first ring rather than links.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_DEPENDS "qt6-qpa-plugins, libpulse0, libsdl2-2.0-0")
set(CPACK_DEBIAN_PACKAGE_SUGGESTS "pulseaudio | pipewire-pulse, qt6-wayland")
set(CPACK_STRIP_FILES ON)
# Install below /usr with the entries naming /usr/bin/tockwell and the
# autostart entry in /etc/xdg/autostart, as cmake --install --prefix /usr does.
set(CPACK_SET_DESTDIR ON)
set(CPACK_INSTALL_PREFIX /usr)
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
# The autostart entry is configuration: an administrator may switch it off
# (Hidden=true), and an upgrade keeps that.
set(CPACK_DEBIAN_PACKAGE_CONTROL_EXTRA ${tockwell_packaging}/conffiles)
# The wake helper's system user.
list(APPEND CPACK_DEBIAN_PACKAGE_CONTROL_EXTRA ${CMAKE_SOURCE_DIR}/packaging/postinst)
# Without polkit the wake helper allows no one.
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "polkitd")
# Folders every system has belong to other packages.
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)
include(CPack)

add_custom_target(package_deb
                  COMMAND ${CMAKE_CPACK_COMMAND} -G DEB --config ${CMAKE_BINARY_DIR}/CPackConfig.cmake
                  WORKING_DIRECTORY ${CMAKE_BINARY_DIR}
                  DEPENDS tockwell tockwell-wake-helper tockwell_docs
                  COMMENT "Making the Debian package")
