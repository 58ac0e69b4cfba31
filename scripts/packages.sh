# The Debian packages Tockwell needs, in one place. The test tools include
# real desktops' trays (XFCE's panel, sway with waybar) and a session bus;
# xfce4-settings brings a clipboard manager for the end-to-end tests, and with
# dbus-x11 its settings store gets a session bus without pulling in systemd;
# file, dpkg-dev, lintian and appstream make and check the Debian package;
# GNOME Shell with its AppIndicator extension (gjs runs its notification
# server, dconf keeps its settings) is the GNOME desktop of the end-to-end tests.
build_packages=(cmake ninja-build g++ pkg-config qt6-base-dev qt6-svg-dev libsdl2-dev libxcb1-dev libpulse-dev)
test_packages=(googletest libgtest-dev libgmock-dev libbenchmark-dev clang xvfb xauth trayer xdotool x11-utils
               imagemagick pulseaudio pulseaudio-utils sox faketime tzdata desktop-file-utils python3 xclip
               dbus dbus-bin libglib2.0-bin jq
               xfce4-panel xfwm4 xfconf xfce4-settings dbus-daemon dbus-x11 xterm
               sway waybar grim qt6-wayland libwayland-dev gcc dunst
               at-spi2-core gir1.2-atspi-2.0 python3-gi qt6-gtk-platformtheme
               file dpkg-dev lintian appstream
               gnome-shell gnome-shell-extension-appindicator gjs dconf-service dconf-gsettings-backend)
# KDE Plasma 5.27 on X11 and on Wayland for the end-to-end tests: kwin_wayland
# with Xwayland, Plasma's Wayland protocols for KWin's fake input, and qdbus
# to talk to KWin.
test_packages+=(plasma-workspace plasma-desktop kwin-x11 kwin-wayland qtwayland5 plasma-wayland-protocols
                qdbus-qt5 qtchooser)
# polkitd decides who may wake the computer; its test runs it on a private
# system bus (unshare and setpriv come with util-linux).
test_packages+=(polkitd)
