# The Debian packages Tockwell needs, in one place.
build_packages=(cmake ninja-build g++ pkg-config qt6-base-dev qt6-svg-dev libsdl2-dev libxcb1-dev libpulse-dev)
# xfce4-settings brings a clipboard manager for the end-to-end tests; with
# dbus-x11 its settings store gets a session bus without pulling in systemd.
test_packages=(googletest libgtest-dev libgmock-dev libbenchmark-dev clang xvfb xauth trayer xdotool x11-utils
               imagemagick pulseaudio pulseaudio-utils sox faketime tzdata desktop-file-utils python3 xclip
               xfce4-settings dbus-daemon dbus-x11 dbus-bin dunst xfwm4 xterm)
