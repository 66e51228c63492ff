# Sourced by the driver's end-to-end tests: a user session of their own below $work.
#   session_start       private home, data and runtime folders, and a private session bus
#   session_stop        stops that bus
#   end_session PID...  an exit trap's work: kills the processes, stops the bus, removes $work
#   wait_for COMMAND... polls until COMMAND succeeds; fails naming it after 60 s (sanitizer
#                       builds start slowly)

session_start() {
    export HOME=$work/home XDG_DATA_HOME=$work/data XDG_RUNTIME_DIR=$work/run
    export XDG_CONFIG_HOME=$work/config XDG_CACHE_HOME=$work/cache
    mkdir -p "$HOME" "$XDG_RUNTIME_DIR"
    chmod 700 "$XDG_RUNTIME_DIR"
    local bus
    bus=$(dbus-daemon --session --fork --print-address=1 --print-pid=1)
    DBUS_SESSION_BUS_ADDRESS=$(sed -n 1p <<<"$bus")
    export DBUS_SESSION_BUS_ADDRESS
    session_bus_pid=$(sed -n 2p <<<"$bus")
}

session_stop() {
    [ -z "${session_bus_pid:-}" ] || kill "$session_bus_pid" 2>/dev/null || true
}

end_session() {
    for pid in "$@"; do
        kill -9 "$pid" 2>/dev/null || true
        wait "$pid" 2>/dev/null || true
    done
    session_stop
    rm -rf "$work"
}

wait_for() {
    for _ in $(seq 1200); do
        "$@" && return 0
        sleep 0.05
    done
    echo "FAIL: gave up waiting for: $*" >&2
    exit 1
}
