# Runs at install time, not at configure time, so the entries name the
# prefix that `cmake --install --prefix` was given, and a staged or temporary
# install never touches the system's own folders.
#
# Set by cmake/Install.cmake before this runs: TOCKWELL_SOURCE_DIR,
# TOCKWELL_BINARY_DIR, TOCKWELL_BINDIR, TOCKWELL_DATADIR, TOCKWELL_AUTOSTART,
# TOCKWELL_AUTOSTART_DIR, TOCKWELL_APP_ID, TOCKWELL_WM_CLASS.

get_filename_component(tockwell_prefix "${CMAKE_INSTALL_PREFIX}" ABSOLUTE)
# A full path: the autostart entry runs before a user's PATH additions, and an
# install under /opt is not on the PATH at all.
set(TOCKWELL_EXEC "${tockwell_prefix}/${TOCKWELL_BINDIR}/tockwell")

# Each entry is made in the build folder, installed and removed again: after
# a `sudo cmake --install`, a root-owned copy left there would stop the user's
# next install. (Install.cmake makes the folders, so they belong to the user.)
set(tockwell_entries "${TOCKWELL_BINARY_DIR}/packaging")
# The entries are named by the program's application ID, which the software
# centre's metadata and the Wayland app ID use too.
set(tockwell_id "${TOCKWELL_APP_ID}")
# On X11 a desktop finds the entry of a window by its class, which Qt makes
# the application's name (Wayland has the app ID instead).
configure_file("${TOCKWELL_SOURCE_DIR}/packaging/tockwell.desktop.in" "${tockwell_entries}/${tockwell_id}.desktop" @ONLY)
file(INSTALL "${tockwell_entries}/${tockwell_id}.desktop" DESTINATION "${tockwell_prefix}/${TOCKWELL_DATADIR}/applications")
file(REMOVE "${tockwell_entries}/${tockwell_id}.desktop")

if(TOCKWELL_AUTOSTART)
  if(TOCKWELL_AUTOSTART_DIR)
    set(tockwell_autostart "${TOCKWELL_AUTOSTART_DIR}")
  elseif(tockwell_prefix STREQUAL "/usr" OR tockwell_prefix STREQUAL "/usr/local")
    # Session managers read autostart entries from $XDG_CONFIG_DIRS, which is
    # /etc/xdg unless the session says otherwise; /usr/local/etc/xdg is not on it.
    set(tockwell_autostart "/etc/xdg/autostart")
  else()
    set(tockwell_autostart "${tockwell_prefix}/etc/xdg/autostart")
  endif()
  configure_file("${TOCKWELL_SOURCE_DIR}/packaging/tockwell-autostart.desktop.in"
                 "${tockwell_entries}/autostart/${tockwell_id}.desktop" @ONLY)
  file(INSTALL "${tockwell_entries}/autostart/${tockwell_id}.desktop" DESTINATION "${tockwell_autostart}")
  file(REMOVE "${tockwell_entries}/autostart/${tockwell_id}.desktop")
endif()
