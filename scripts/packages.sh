# The Debian packages Tockwell needs, in one place.
build_packages=(cmake ninja-build g++ pkg-config qt6-base-dev qt6-svg-dev libsdl2-dev libxcb1-dev)
test_packages=(googletest libgtest-dev libgmock-dev libbenchmark-dev clang xvfb xauth trayer xdotool x11-utils
               imagemagick pulseaudio pulseaudio-utils sox faketime tzdata desktop-file-utils python3 xclip
               dbus dunst xfwm4 xterm)
