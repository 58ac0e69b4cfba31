# The wake helper and what lets it run: the system bus starts it through
# systemd as its own user with only CAP_WAKE_ALARM; the bus policy lets
# anyone call its two methods and only that user own its name; polkit lets
# the active local session's user, and no one else, set a wake.

install(TARGETS tockwell-wake-helper RUNTIME DESTINATION ${CMAKE_INSTALL_LIBEXECDIR})
set(tockwell_wake ${CMAKE_SOURCE_DIR}/packaging/wakehelper)
install(FILES ${tockwell_wake}/org.tockwell.WakeHelper.conf DESTINATION ${CMAKE_INSTALL_DATADIR}/dbus-1/system.d)
install(FILES ${tockwell_wake}/org.tockwell.WakeHelper.service
        DESTINATION ${CMAKE_INSTALL_DATADIR}/dbus-1/system-services)
install(FILES ${tockwell_wake}/org.tockwell.wake-computer.policy DESTINATION ${CMAKE_INSTALL_DATADIR}/polkit-1/actions)
install(FILES ${tockwell_wake}/tockwell-wake-helper.sysusers
        DESTINATION lib/sysusers.d RENAME tockwell-wake-helper.conf)
# Debian 12 keeps system units below /lib. Any other prefix keeps the unit
# below itself, so that a user's own or a staged install never writes into
# the system's folders. Decided at install time, from the prefix given there.
install(CODE "
  get_filename_component(tockwell_prefix \"\${CMAKE_INSTALL_PREFIX}\" ABSOLUTE)
  if(tockwell_prefix STREQUAL \"/usr\")
    set(tockwell_units /lib/systemd/system)
  else()
    set(tockwell_units \"\${tockwell_prefix}/lib/systemd/system\")
  endif()
  file(INSTALL \"${tockwell_wake}/tockwell-wake-helper.service\" DESTINATION \"\${tockwell_units}\")
")
install(FILES ${CMAKE_BINARY_DIR}/packaging/tockwell-wake-helper.8.gz DESTINATION ${CMAKE_INSTALL_MANDIR}/man8)
