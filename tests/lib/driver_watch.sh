# shellcheck shell=bash
# Sourced by the driver's end-to-end tests, after framesim_env.sh and driver_session.sh: what the
# running driver says on the session bus, and what the simulated frame sees of it.
#   watch_driver_signals    records the driver's signals in $work/signals.log from now on; the
#                           recorder's pid in $signal_watch_pid
#   presence                the presence broadcasts seen so far, one a line: 1 present, 2 absent
#   presence_count N        how many of them say N
#   last_presence_is N      the latest one says N
#   presence_beyond N COUNT more than COUNT of them say N
#   status FIELD            one field of the frame's status ("open handles", "identity word" ...)
#   status_is FIELD VALUE   that field reads VALUE
# The conditions are meant for wait_for: each looks at the state anew.

watch_driver_signals() {
    dbus-monitor --session "type='signal',interface='org.lodrin.ZarnicDriver'" \
        >"$work/signals.log" 2>&1 &
    signal_watch_pid=$!
}

presence() {
    awk '/member=UWM_ZEZIRUDAV/ {getline; getline; print $2}' "$work/signals.log"
}

presence_count() {
    presence | grep -c "^$1$" || true
}

last_presence_is() {
    [ "$(presence | tail -1)" = "$1" ]
}

presence_beyond() {
    [ "$(presence_count "$1")" -gt "$2" ]
}

status() {
    framesim_ask status | sed -n "s/^$1: //p"
}

status_is() {
    [ "$(status "$1")" = "$2" ]
}
