# Sourced by the driver's measurements and screenshots: a desktop of their own below a temporary
# $work, with the built driver on a simulated frame. Needs $build.
#   desktop_start          private session bus, Xvfb with a tray host, framesim; removed on exit
#   start_driver           the driver against the frame, in the background ($driver)
#   stop_driver            ends it
dir=$(dirname "${BASH_SOURCE[0]}")
source "$dir/driver_session.sh"
source "$dir/x_session.sh"

desktop_start() {
    work=$(mktemp -d)
    desktop_pids=()
    driver=
    trap desktop_stop EXIT
    session_start
    x_start
    "$build/sim/framesim" serve --socket "$work/frame.sock" --flash "$work/flash.bin" 2>/dev/null &
    desktop_pids+=($!)
}

desktop_stop() {
    stop_driver
    for pid in "${desktop_pids[@]}"; do
        kill "$pid" 2>/dev/null || true
        wait "$pid" 2>/dev/null || true
    done
    x_stop
    session_stop
    rm -rf "$work"
}

start_driver() {
    FRAMESIM_SOCKET=$work/frame.sock LD_PRELOAD=$build/sim/libhidapi-framesim.so \
        "$build/driver/zarnicdriver" >/dev/null 2>"$work/driver.err" &
    driver=$!
}

stop_driver() {
    if [ -n "${driver:-}" ]; then
        kill "$driver" 2>/dev/null || true
        wait "$driver" 2>/dev/null || true
        driver=
    fi
}
