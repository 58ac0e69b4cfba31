#!/usr/bin/env bash
# Installs the built program into throw-away folders and checks what a desktop
# needs: the program, a valid menu entry and autostart entry that point at the
# installed program, and the icon under the name the entries use.
#   packaging/check-install.sh BUILD_DIR AUTOSTART(ON|OFF)
set -euo pipefail
build=$1
autostart=$2
source=$(cd "$(dirname "$0")/.." && pwd)
work=$(mktemp -d /tmp/tockwell-install.XXXXXX)
trap 'rm -rf "$work"' EXIT

command -v desktop-file-validate >/dev/null || {
    echo "desktop-file-validate is missing (Debian package desktop-file-utils)" >&2
    exit 1
}

failures=0
fail() {
    echo "FAIL: $*" >&2
    failures=$((failures + 1))
}

# Checks one install. root: where the files landed; prefix: the prefix the
# program will run from; autostart_dir: where its autostart entry belongs.
check() {
    local root=$1 prefix=$2 autostart_dir=$3
    local program=$root$prefix/bin/tockwell
    local entry=$root$prefix/share/applications/org.tockwell.Tockwell.desktop
    local icon=$root$prefix/share/icons/hicolor/scalable/apps/org.tockwell.Tockwell.svg
    local login=$root$autostart_dir/org.tockwell.Tockwell.desktop

    [ -x "$program" ] || fail "$program is missing or not executable"
    cmp -s "$icon" "$source/resources/icons/tockwell.svg" || fail "$icon is not the program's icon"
    local entries=("$entry")
    if [ "$autostart" = ON ]; then
        entries+=("$login")
    elif [ -e "$login" ]; then
        fail "$login is installed although autostart is off"
    fi
    local file
    for file in "${entries[@]}"; do
        [ -f "$file" ] || { fail "$file is missing"; continue; }
        desktop-file-validate "$file" || fail "$file is not a valid desktop entry"
        grep -qx "Exec=$prefix/bin/tockwell" "$file" || fail "$file does not start $prefix/bin/tockwell"
        grep -qx "Icon=org.tockwell.Tockwell" "$file" || fail "$file names another icon"
    done
    grep -qx "Categories=Utility;Clock;" "$entry" || fail "$entry is not in Utility and Clock"

    # These files and no others, each where it belongs.
    local expected=("$prefix/bin/tockwell" "$prefix/share/applications/org.tockwell.Tockwell.desktop"
                    "$prefix/share/icons/hicolor/scalable/apps/org.tockwell.Tockwell.svg"
                    "$prefix/share/metainfo/org.tockwell.Tockwell.metainfo.xml"
                    "$prefix/share/man/man1/tockwell.1.gz"
                    "$prefix/share/doc/tockwell/copyright" "$prefix/share/doc/tockwell/changelog.gz"
                    "$prefix/libexec/tockwell-wake-helper" "$prefix/share/man/man8/tockwell-wake-helper.8.gz"
                    "$prefix/share/dbus-1/system.d/org.tockwell.WakeHelper.conf"
                    "$prefix/share/dbus-1/system-services/org.tockwell.WakeHelper.service"
                    "$prefix/share/polkit-1/actions/org.tockwell.wake-computer.policy"
                    "$prefix/lib/sysusers.d/tockwell-wake-helper.conf" "$prefix/lib/systemd/system/tockwell-wake-helper.service")
    [ "$autostart" = ON ] && expected+=("$autostart_dir/org.tockwell.Tockwell.desktop")
    diff <(printf '%s\n' "${expected[@]}" | sort) <(sort "$build/install_manifest.txt") >&2 ||
        fail "the installed files differ from the list above"
}

# A user's own prefix: everything below it.
cmake --install "$build" --prefix "$work/prefix" >/dev/null
check "" "$work/prefix" "$work/prefix/etc/xdg/autostart"

# A packager's staged install of the usual local prefix: the autostart entry
# goes where session managers look for it.
DESTDIR=$work/stage cmake --install "$build" --prefix /usr/local >/dev/null
check "$work/stage" /usr/local /etc/xdg/autostart

((failures == 0)) || exit 1
echo "install layout OK"
