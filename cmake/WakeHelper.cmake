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
# Debian 12 keeps system units below /lib.
install(FILES ${tockwell_wake}/tockwell-wake-helper.service DESTINATION /lib/systemd/system)
