# Installation and desktop integration. The sounds and pictures are compiled
# into the program, so the program file is all it needs at run time; the rest
# is for the desktop: the menu entry, the icon and the start at login.

if(APPLE)
  # An application bundle, Tockwell.app. LSUIElement in the Info.plist keeps it
  # out of the Dock: the menu-bar icon is its only face. The Resources folder
  # holds the icon; sounds and pictures stay compiled in, so
  # MacEnvironment::resourcesFolder() finds no "sounds" there and uses them.
  # To start it at login, the user adds it under Login Items.
  set(TOCKWELL_ICNS ${CMAKE_BINARY_DIR}/tockwell.icns)
  add_executable(tockwell_make_icns ${CMAKE_SOURCE_DIR}/packaging/make-icns.cpp)
  target_link_libraries(tockwell_make_icns PRIVATE Qt6::Gui Qt6::Svg)
  add_custom_command(OUTPUT ${TOCKWELL_ICNS}
                     COMMAND tockwell_make_icns ${CMAKE_SOURCE_DIR}/resources/icons/tockwell.svg ${TOCKWELL_ICNS}
                     DEPENDS tockwell_make_icns ${CMAKE_SOURCE_DIR}/resources/icons/tockwell.svg
                     COMMENT "Drawing the application icon for the bundle")
  target_sources(tockwell PRIVATE ${TOCKWELL_ICNS})
  set_source_files_properties(${TOCKWELL_ICNS} PROPERTIES MACOSX_PACKAGE_LOCATION Resources)

  # macOS compares versions as dot-separated numbers; the 2022/3 form the
  # program shows goes into the human-readable strings.
  set_target_properties(tockwell PROPERTIES
    OUTPUT_NAME Tockwell
    MACOSX_BUNDLE TRUE
    MACOSX_BUNDLE_INFO_PLIST ${CMAKE_SOURCE_DIR}/packaging/Info.plist.in
    MACOSX_BUNDLE_BUNDLE_NAME Tockwell
    MACOSX_BUNDLE_GUI_IDENTIFIER ${TOCKWELL_APP_ID}
    MACOSX_BUNDLE_ICON_FILE tockwell.icns
    MACOSX_BUNDLE_SHORT_VERSION_STRING ${PROJECT_VERSION}
    MACOSX_BUNDLE_BUNDLE_VERSION ${PROJECT_VERSION}.0
    MACOSX_BUNDLE_INFO_STRING "Tockwell ${PROJECT_VERSION_MAJOR}/${PROJECT_VERSION_MINOR}"
    MACOSX_BUNDLE_COPYRIGHT "${TOCKWELL_COPYRIGHT}")

  install(TARGETS tockwell BUNDLE DESTINATION .)
  # Copies Qt, its plugins and SDL2 into the bundle, so it runs on a Mac without them.
  qt_generate_deploy_app_script(TARGET tockwell FILENAME_VARIABLE tockwell_deploy NO_UNSUPPORTED_PLATFORM_ERROR)
  install(SCRIPT ${tockwell_deploy})
  return()
endif()

include(GNUInstallDirs)

set(TOCKWELL_AUTOSTART_DIR "" CACHE PATH
    "Where the autostart entry goes; empty: /etc/xdg/autostart for the prefixes /usr and /usr/local, else PREFIX/etc/xdg/autostart")

install(TARGETS tockwell RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
install(FILES ${CMAKE_SOURCE_DIR}/resources/icons/tockwell.svg
        DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps RENAME ${TOCKWELL_APP_ID}.svg)

# The two desktop entries hold the program's full path, known only at install time.
file(MAKE_DIRECTORY ${CMAKE_BINARY_DIR}/packaging/autostart)
install(CODE "
  set(TOCKWELL_SOURCE_DIR \"${CMAKE_SOURCE_DIR}\")
  set(TOCKWELL_BINARY_DIR \"${CMAKE_BINARY_DIR}\")
  set(TOCKWELL_BINDIR \"${CMAKE_INSTALL_BINDIR}\")
  set(TOCKWELL_DATADIR \"${CMAKE_INSTALL_DATADIR}\")
  set(TOCKWELL_APP_ID \"${TOCKWELL_APP_ID}\")
  set(TOCKWELL_WM_CLASS \"${PROJECT_NAME}\")
  set(TOCKWELL_AUTOSTART ${TOCKWELL_AUTOSTART})
  set(TOCKWELL_AUTOSTART_DIR \"${TOCKWELL_AUTOSTART_DIR}\")
")
install(SCRIPT ${CMAKE_SOURCE_DIR}/packaging/desktop-files.cmake)

if(UNIX AND NOT APPLE)
  include(${CMAKE_SOURCE_DIR}/cmake/WakeHelper.cmake)
endif()
include(${CMAKE_SOURCE_DIR}/cmake/Package.cmake)

if(TOCKWELL_TESTS)
  # add_test is ignored until testing is on; the top level turns it on only later.
  enable_testing()
  add_test(NAME install_layout
           COMMAND ${CMAKE_SOURCE_DIR}/packaging/check-install.sh ${CMAKE_BINARY_DIR} ${TOCKWELL_AUTOSTART})
  add_test(NAME debian_package COMMAND ${CMAKE_SOURCE_DIR}/packaging/check-package.sh ${CMAKE_BINARY_DIR})
  # Both install from the same build folder, whose manifest and entries they share.
  set_tests_properties(install_layout debian_package PROPERTIES RESOURCE_LOCK build_install)
  set_tests_properties(debian_package PROPERTIES SKIP_RETURN_CODE 77 TIMEOUT 300 LABELS e2e)
endif()
