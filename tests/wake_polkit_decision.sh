#!/bin/bash
# Who may wake the computer, decided by the real polkitd: a caller in the
# active local session is allowed, a caller in no session is refused.
#
# Runs in a private mount namespace with its own system bus, polkitd and a
# stand-in for logind's state files, so the machine's own /run, bus, polkit
# actions and users stay untouched. Needs root; skips (77) otherwise.
#
# Usage: wake_polkit_decision.sh HELPER BUS_POLICY POLKIT_ACTION
set -u

if [ "${1:-}" = --inside ]; then
    inside=1
    shift
fi
helper=${1:?helper binary}
bus_policy=${2:?bus policy file}
action=${3:?polkit action file}

skip() {
    echo "SKIP: $*"
    exit 77
}
fail() {
    echo "FAIL: $*"
    exit 1
}

polkitd=/usr/lib/polkit-1/polkitd
active_uid=4242
inactive_uid=4243
stranger_uid=4245
helper_user=_tockwell-wake
helper_uid=4244

if [ -z "${inside:-}" ]; then
    [ "$(id -u)" = 0 ] || skip "needs root (a private mount namespace, polkitd)"
    for tool in unshare dbus-daemon dbus-send setpriv; do
        command -v "$tool" >/dev/null || skip "no $tool"
    done
    [ -x "$polkitd" ] || skip "no $polkitd"
    [ -x "$helper" ] || fail "no helper at $helper"

    # logind finds a process's session from its cgroup: sd_pid_get_session
    # reads the cgroup2 path from /proc/PID/cgroup. Our own throw-away
    # cgroups, removed at the end, stand for a session scope and for a
    # process outside any session.
    if [ "$(stat -fc %T /sys/fs/cgroup 2>/dev/null)" = cgroup2fs ]; then
        cgroot=/sys/fs/cgroup
    elif [ "$(stat -fc %T /sys/fs/cgroup/unified 2>/dev/null)" = cgroup2fs ]; then
        cgroot=/sys/fs/cgroup/unified
    else
        skip "no cgroup2 hierarchy (session lookup needs one)"
    fi
    export TOCKWELL_TEST_CGROUP=$cgroot/tockwell-polkit-$$.slice
    # Session ids: the active one in front, one in the background.
    export TOCKWELL_TEST_ACTIVE=tw$$a TOCKWELL_TEST_INACTIVE=tw$$i
    mkdir "$TOCKWELL_TEST_CGROUP" 2>/dev/null || skip "cannot make a cgroup under $cgroot"
    cleanup() {
        for dir in "$TOCKWELL_TEST_CGROUP"/*/ "$TOCKWELL_TEST_CGROUP"; do
            [ -d "$dir" ] && rmdir "$dir" 2>/dev/null
        done
    }
    trap cleanup EXIT
    mkdir "$TOCKWELL_TEST_CGROUP/session-$TOCKWELL_TEST_ACTIVE.scope" \
        "$TOCKWELL_TEST_CGROUP/session-$TOCKWELL_TEST_INACTIVE.scope" "$TOCKWELL_TEST_CGROUP/elsewhere.scope" ||
        fail "cannot make the test cgroups"
    # The bus reads its includes relative to its own configuration file.
    unshare --mount --propagation private -- "$BASH" "$0" --inside \
        "$(realpath "$helper")" "$(realpath "$bus_policy")" "$(realpath "$action")"
    exit $?
fi

# --- inside the private mount namespace from here on ---
work=$(mktemp -d)
pids=()
finish() {
    for pid in "${pids[@]}"; do
        kill "$pid" 2>/dev/null
    done
    for pid in "${pids[@]}"; do
        wait "$pid" 2>/dev/null
    done
    rm -rf "$work"
}
trap finish EXIT

# The users the test needs, in this namespace only.
cp /etc/passwd "$work/passwd"
cp /etc/group "$work/group"
for entry in "tockwell-active:$active_uid" "tockwell-inactive:$inactive_uid" "tockwell-stranger:$stranger_uid" \
    "$helper_user:$helper_uid"; do
    echo "${entry%%:*}:x:${entry##*:}:${entry##*:}::/nonexistent:/usr/sbin/nologin" >>"$work/passwd"
    echo "${entry%%:*}:x:${entry##*:}:" >>"$work/group"
done
mount --bind "$work/passwd" /etc/passwd || fail "cannot bind /etc/passwd"
mount --bind "$work/group" /etc/group || fail "cannot bind /etc/group"

# polkit sees the helper's action and no local rules: the decision is the
# action's own defaults.
mkdir -p "$work/actions" "$work/rules"
cp "$action" "$work/actions/" || fail "cannot read $action"
mount --bind "$work/actions" /usr/share/polkit-1/actions || fail "cannot bind the polkit actions"
for dir in /usr/share/polkit-1/rules.d /etc/polkit-1/rules.d; do
    [ -d "$dir" ] && mount --bind "$work/rules" "$dir"
done

# A fresh /run: the system bus socket and logind's state files.
mount -t tmpfs -o mode=0755 tmpfs /run || fail "cannot mount a private /run"
mkdir -p /run/dbus /run/systemd/sessions /run/systemd/users /run/systemd/seats /run/systemd/machines
# logind's state files, as it writes them: one seat, whose active session
# is one user's, another user's session on the same seat in the background.
session() {
    local id=$1 uid=$2 name=$3 active=$4 state=$5
    cat >"/run/systemd/sessions/$id" <<EOF
UID=$uid
USER=$name
ACTIVE=$active
IS_DISPLAY=1
STATE=$state
REMOTE=0
TYPE=x11
CLASS=user
SEAT=seat0
LEADER=1
EOF
    # An inactive user is "online"; polkit asks the user's state first.
    cat >"/run/systemd/users/$uid" <<EOF
NAME=$name
STATE=$state
SESSIONS=$id
ONLINE_SESSIONS=$id
$([ "$active" = 1 ] && echo "ACTIVE_SESSIONS=$id")
DISPLAY=$id
EOF
}
session "$TOCKWELL_TEST_ACTIVE" "$active_uid" tockwell-active 1 active
session "$TOCKWELL_TEST_INACTIVE" "$inactive_uid" tockwell-inactive 0 online
cat >/run/systemd/seats/seat0 <<EOF
IS_SEAT0=1
ACTIVE=$TOCKWELL_TEST_ACTIVE
ACTIVE_UID=$active_uid
SESSIONS=$TOCKWELL_TEST_ACTIVE $TOCKWELL_TEST_INACTIVE
UIDS=$active_uid $inactive_uid
EOF
chmod -R a+rX /run/systemd

# The system bus: the ordinary system bus's default policy, polkit's own
# policy, and the helper's policy exactly as packaged.
cat >"$work/system.conf" <<EOF
<!DOCTYPE busconfig PUBLIC "-//freedesktop//DTD D-BUS Bus Configuration 1.0//EN"
 "http://www.freedesktop.org/standards/dbus/1.0/busconfig.dtd">
<busconfig>
  <type>system</type>
  <listen>unix:path=/run/dbus/system_bus_socket</listen>
  <auth>EXTERNAL</auth>
  <policy context="default">
    <allow user="*"/>
    <deny own="*"/>
    <deny send_type="method_call"/>
    <allow send_type="signal"/>
    <allow send_requested_reply="true" send_type="method_return"/>
    <allow send_requested_reply="true" send_type="error"/>
    <allow receive_type="method_call"/>
    <allow receive_type="method_return"/>
    <allow receive_type="error"/>
    <allow receive_type="signal"/>
    <allow send_destination="org.freedesktop.DBus" send_interface="org.freedesktop.DBus"/>
    <allow send_destination="org.freedesktop.DBus" send_interface="org.freedesktop.DBus.Introspectable"/>
    <allow send_destination="org.freedesktop.DBus" send_interface="org.freedesktop.DBus.Properties"/>
    <allow send_destination="org.freedesktop.DBus" send_interface="org.freedesktop.DBus.Peer"/>
  </policy>
  <include ignore_missing="no">/usr/share/dbus-1/system.d/org.freedesktop.PolicyKit1.conf</include>
  <include ignore_missing="no">$bus_policy</include>
</busconfig>
EOF
dbus-daemon --config-file="$work/system.conf" --nofork --nopidfile --nosyslog >"$work/bus.log" 2>&1 &
pids+=($!)

wait_for_name() {
    local name=$1 tries=0
    until dbus-send --system --print-reply --dest=org.freedesktop.DBus / org.freedesktop.DBus.NameHasOwner \
        "string:$name" 2>/dev/null | grep -q 'boolean true'; do
        tries=$((tries + 1))
        # A bound, not a schedule: a loaded machine may take seconds.
        [ "$tries" -lt 300 ] || return 1
        sleep 0.1
    done
}
wait_for_name org.freedesktop.DBus || {
    cat "$work/bus.log"
    fail "the private system bus did not start"
}

G_MESSAGES_DEBUG=all "$polkitd" >"$work/polkitd.log" 2>&1 &
pids+=($!)
wait_for_name org.freedesktop.PolicyKit1 || {
    cat "$work/polkitd.log"
    fail "polkitd did not take its name"
}

# The helper as the packaged unit runs it: its own user, CAP_WAKE_ALARM alone.
setpriv --reuid="$helper_uid" --regid="$helper_uid" --clear-groups \
    --inh-caps=-all,+wake_alarm --ambient-caps=-all,+wake_alarm --bounding-set=-all,+wake_alarm \
    "$helper" >"$work/helper.log" 2>&1 &
pids+=($!)
wait_for_name org.tockwell.WakeHelper || {
    cat "$work/helper.log"
    fail "the helper did not take its name"
}
if grep -q "no wake timer" "$work/helper.log"; then
    # It would refuse everyone as unavailable, before asking polkit.
    skip "the kernel gives the helper no alarm timer: $(cat "$work/helper.log")"
fi

# Calls SetWake an hour ahead as UID from inside CGROUP; prints the answer.
set_wake_as() {
    local uid=$1 cgroup=$2
    sh -c 'echo $$ >"$1/cgroup.procs" && exec setpriv --reuid="$2" --regid="$2" --clear-groups \
        dbus-send --system --print-reply --reply-timeout=20000 --dest=org.tockwell.WakeHelper \
        /org/tockwell/WakeHelper org.tockwell.WakeHelper1.SetWake "uint64:$3"' \
        sh "$cgroup" "$uid" "$(($(date +%s) + 3600))" 2>&1
}

failed=0
expect() {
    local who=$1 uid=$2 cgroup=$3 want=$4 answer
    answer=$(set_wake_as "$uid" "$cgroup")
    if [ "$want" = allowed ] && grep -q '^Error' <<<"$answer"; then
        echo "FAIL: $who was refused: $answer"
        failed=1
    elif [ "$want" = refused ] && ! grep -q 'org.freedesktop.DBus.Error.AccessDenied' <<<"$answer"; then
        echo "FAIL: $who was not refused: ${answer:-(no error)}"
        failed=1
    else
        echo "ok: $who $want"
    fi
}

cg=$TOCKWELL_TEST_CGROUP
expect "the active local session's user" "$active_uid" "$cg/session-$TOCKWELL_TEST_ACTIVE.scope" allowed
expect "a user of an inactive session" "$inactive_uid" "$cg/session-$TOCKWELL_TEST_INACTIVE.scope" refused
expect "a user in no session" "$stranger_uid" "$cg/elsewhere.scope" refused

if [ "$failed" != 0 ]; then
    echo "--- polkitd ---"
    cat "$work/polkitd.log"
    echo "--- helper ---"
    cat "$work/helper.log"
    exit 1
fi
exit 0
