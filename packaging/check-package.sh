#!/usr/bin/env bash
# Makes the Debian package from the build and checks it as a user would meet
# it: lintian finds no error, the software-centre metadata is valid, and the
# package installs with dpkg, starts from /usr/bin/tockwell with its icon in
# the tray, and removes without a trace.
#   packaging/check-package.sh BUILD_DIR
#
# The install runs as root in a private mount namespace whose /usr, /etc and
# /var are overlays on the real ones, so the machine's own system is never
# touched; without root or namespaces that part is skipped (status 77).
set -uo pipefail
build=$(cd "$1" && pwd)
source=$(cd "$(dirname "$0")/.." && pwd)
work=$(mktemp -d /tmp/tockwell-package.XXXXXX)
trap 'rm -rf "$work"' EXIT
failures=0
fail() {
    echo "FAIL: $*"
    failures=$((failures + 1))
}

for tool in cpack dpkg-deb lintian appstreamcli; do
    command -v "$tool" >/dev/null || {
        echo "SKIP: $tool is not installed"
        exit 77
    }
done

# ---- The package and what is in it.
(cd "$work" && cpack -G DEB --config "$build/CPackConfig.cmake" -B "$work" >cpack.log 2>&1) || {
    cat "$work/cpack.log"
    echo "FAIL: cpack could not make the package"
    exit 1
}
deb=$(ls "$work"/tockwell_*.deb 2>/dev/null)
[ "$(echo "$deb" | wc -w)" = 1 ] || {
    echo "FAIL: cpack made no single package: $(ls "$work")"
    exit 1
}
echo "package: $(basename "$deb")"

expected="./etc/xdg/autostart/org.tockwell.Tockwell.desktop
./lib/systemd/system/tockwell-wake-helper.service
./usr/bin/tockwell
./usr/lib/sysusers.d/tockwell-wake-helper.conf
./usr/libexec/tockwell-wake-helper
./usr/share/applications/org.tockwell.Tockwell.desktop
./usr/share/dbus-1/system-services/org.tockwell.WakeHelper.service
./usr/share/dbus-1/system.d/org.tockwell.WakeHelper.conf
./usr/share/doc/tockwell/changelog.gz
./usr/share/doc/tockwell/copyright
./usr/share/icons/hicolor/scalable/apps/org.tockwell.Tockwell.svg
./usr/share/man/man1/tockwell.1.gz
./usr/share/man/man8/tockwell-wake-helper.8.gz
./usr/share/metainfo/org.tockwell.Tockwell.metainfo.xml
./usr/share/polkit-1/actions/org.tockwell.wake-computer.policy"
files=$(dpkg-deb -c "$deb" | awk '$1 !~ /^d/ { print $6 }' | sort)
[ "$files" = "$expected" ] || fail "the package holds other files than expected:
$(diff <(echo "$expected") <(echo "$files"))"

depends=$(dpkg-deb -f "$deb" Depends)
for library in libqt6widgets6 libpulse0 libsdl2 qt6-qpa-plugins; do
    grep -q "$library" <<<"$depends" || fail "the package does not depend on $library: $depends"
done
# The pictures come drawn by the build: no SVG library is loaded, nor needed.
! grep -q libqt6svg <<<"$depends" || fail "the package depends on Qt's SVG module: $depends"

# The wake helper: a unit nothing starts at boot, that runs as its own user
# with one capability and no network; a bus policy that names its
# destination; polkit's defaults for the active local session only.
unit=$(dpkg-deb --fsys-tarfile "$deb" | tar -xO ./lib/systemd/system/tockwell-wake-helper.service)
grep -q '^\[Install\]' <<<"$unit" && fail "the wake helper's unit has an [Install] section"
for line in 'User=_tockwell-wake' 'CapabilityBoundingSet=CAP_WAKE_ALARM' 'AmbientCapabilities=CAP_WAKE_ALARM' \
    'NoNewPrivileges=yes' 'PrivateNetwork=yes' 'ProtectSystem=strict'; do
    grep -qx "$line" <<<"$unit" || fail "the wake helper's unit lacks $line"
done
action=$(dpkg-deb --fsys-tarfile "$deb" | tar -xO ./usr/share/polkit-1/actions/org.tockwell.wake-computer.policy)
for default in '<allow_any>no</allow_any>' '<allow_inactive>no</allow_inactive>' '<allow_active>yes</allow_active>'; do
    grep -qF "$default" <<<"$action" || fail "the polkit action lacks $default"
done

lintian --fail-on error --tag-display-limit 0 "$deb" >"$work/lintian.txt" 2>&1 ||
    fail "lintian reports errors:
$(cat "$work/lintian.txt")"
grep -q '^W:' "$work/lintian.txt" && echo "lintian warnings:" && grep '^W:' "$work/lintian.txt"

mkdir -p "$work/root"
dpkg-deb -x "$deb" "$work/root"
appstreamcli validate --no-net "$work/root/usr/share/metainfo/org.tockwell.Tockwell.metainfo.xml" >"$work/as.txt" 2>&1 ||
    fail "appstreamcli does not accept the metainfo:
$(cat "$work/as.txt")"
for entry in "$work/root/usr/share/applications/org.tockwell.Tockwell.desktop" \
    "$work/root/etc/xdg/autostart/org.tockwell.Tockwell.desktop"; do
    desktop-file-validate "$entry" || fail "$entry is not valid"
    grep -qx 'Exec=/usr/bin/tockwell' "$entry" || fail "$entry does not start /usr/bin/tockwell"
    grep -qx 'Icon=org.tockwell.Tockwell' "$entry" || fail "$entry names another icon"
    # The name GNOME's top bar and app grid show, rather than the application id.
    grep -qx 'Name=Tockwell' "$entry" || fail "$entry names the program otherwise"
done
[ "$("$work/root/usr/bin/tockwell" --version 2>&1)" = "Tockwell 2022/3" ] ||
    fail "the packaged program does not answer --version"

((failures == 0)) || exit 1

# ---- Install, start, remove: as root in a private mount namespace only.
if [ "$(id -u)" != 0 ] || ! unshare -m true 2>/dev/null; then
    echo "SKIP: installing the package needs root and mount namespaces; the package itself is fine"
    exit 77
fi
unshare -m --propagation private bash -s "$deb" "$work" "$source" <<'INSIDE'
set -uo pipefail
deb=$1 work=$2 source=$3
for dir in usr etc var; do
    mkdir -p "$work/overlay/$dir/upper" "$work/overlay/$dir/work"
    mount -t overlay overlay -o "lowerdir=/$dir,upperdir=$work/overlay/$dir/upper,workdir=$work/overlay/$dir/work" "/$dir" ||
        { echo "SKIP: no overlay mount of /$dir here"; exit 77; }
done
failures=0
fail() { echo "FAIL: $*"; failures=$((failures + 1)); }

[ -e /usr/bin/tockwell ] && fail "/usr/bin/tockwell exists before the install"
DEBIAN_FRONTEND=noninteractive dpkg -i "$deb" >"$work/dpkg-i.log" 2>&1 || { cat "$work/dpkg-i.log"; fail "dpkg -i failed"; exit 1; }
listed=$(dpkg -L tockwell)

. "$source/tests/e2e/lib/harness.sh"
session_start || { fail "the desktop session did not start"; exit 1; }
/usr/bin/tockwell >"$work/stdout" 2>"$work/stderr" &
pid=$!
if ! e2e_until 15 e2e_docked; then
    fail "the installed program's icon did not dock; its stderr: $(cat "$work/stderr")"
fi
kill -TERM "$pid"
wait "$pid"
status=$?
((status == 0)) || fail "the installed program ended with status $status after SIGTERM"
[ -f "$XDG_CONFIG_HOME/tockwell/Tockwell Prefs" ] || fail "the installed program wrote no preferences"
session_stop

DEBIAN_FRONTEND=noninteractive dpkg --purge tockwell >"$work/dpkg-r.log" 2>&1 || { cat "$work/dpkg-r.log"; fail "dpkg --purge failed"; }
dpkg-query -W tockwell >/dev/null 2>&1 && fail "dpkg still knows the package after the purge"
while read -r path; do
    [ -f "$path" ] && fail "$path is left after the purge"
done <<<"$listed"
((failures == 0)) || exit 1
echo "installed, started and removed"
INSIDE
status=$?
((status == 0)) && echo "package OK"
exit $status
