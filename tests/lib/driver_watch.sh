# shellcheck shell=bash
# Sourced by the driver's end-to-end tests, after framesim_env.sh, driver_session.sh and
# x_session.sh: what the running driver says on the session bus, what the simulated frame sees of
# it, and the test's end.
#   watch_driver_signals    records the driver's signals in $work/signals.log from now on; the
#                           recorder's pid in $signal_watch_pid
#   presence                the presence broadcasts seen so far, one a line: 1 present, 2 absent
#   presence_count N        how many of them say N
#   last_presence_is N      the latest one says N
#   presence_beyond N COUNT more than COUNT of them say N
#   presence_between FROM TO  how many came between those times (seconds since 1970, as
#                           `date +%s.%N` gives them)
#   presence_after N TIME   one saying N came after that time
#   status FIELD            one field of the frame's status ("open handles", "identity word" ...)
#   status_is FIELD VALUE   that field reads VALUE
#   unplug_frame            pulls the frame out; returns once the driver has reported it absent
#   plug_frame              plugs it in again; returns once the driver has reported it present
#                           and holds it open
#   end_driver_test         the exit trap: ends the processes in $pids (the latest first), the
#                           X display, the bus and the frame, and removes $work (E2E_KEEP=1
#                           keeps it for a look after a failure)
# The conditions are meant for wait_for: each looks at the state anew.

watch_driver_signals() {
    dbus-monitor --session "type='signal',interface='org.lodrin.ZarnicDriver'" \
        >"$work/signals.log" 2>&1 &
    signal_watch_pid=$!
}

# Each presence broadcast as the time it was seen and what it says.
presence_log() {
    awk '/member=UWM_ZEZIRUDAV/ {sub(/^time=/, "", $2); time = $2; getline; getline; print time, $2}' \
        "$work/signals.log"
}

presence() {
    presence_log | cut -d ' ' -f 2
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

presence_between() {
    presence_log | awk -v from="$1" -v to="$2" '$1 > from && $1 < to' | wc -l
}

presence_after() {
    presence_log | awk -v said="$1" -v time="$2" '$2 == said && $1 > time {found = 1} END {exit !found}'
}

status() {
    framesim_ask status | sed -n "s/^$1: //p"
}

status_is() {
    [ "$(status "$1")" = "$2" ]
}

unplug_frame() {
    local absent
    absent=$(presence_count 2)
    framesim_ctl unplug
    wait_for presence_beyond 2 "$absent"
}

plug_frame() {
    local present
    present=$(presence_count 1)
    framesim_ctl plug
    wait_for presence_beyond 1 "$present"
    wait_for status_is "open handles" 1
}

end_driver_test() {
    for ((i = ${#pids[@]} - 1; i >= 0; i--)); do
        kill "${pids[i]}" 2>/dev/null || true
        wait "${pids[i]}" 2>/dev/null || true
    done
    x_stop
    session_stop
    framesim_stop
    if [ -n "${E2E_KEEP:-}" ]; then
        echo "kept: $work"
    else
        rm -rf "$work"
    fi
}
