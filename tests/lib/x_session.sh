# Sourced by the driver's end-to-end tests and measurements: an X display of their own with a
# tray host. Needs $work.
#   x_start [W H] Xvfb with one screen of W x H pixels (default 1024 x 768) on a free display
#                 number (exported as DISPLAY), then `trayer`, the tray host, along its top edge
#                 from the left; their pids in $x_server_pid, $x_tray_pid
#   x_stop_tray   ends the tray host
#   x_stop        ends both

x_start() {
    exec 8< <(exec Xvfb -displayfd 1 -screen 0 "${1:-1024}x${2:-768}x24" -nolisten tcp \
        2>"$work/xvfb.log")
    x_server_pid=$!
    local display
    read -r -t 30 display <&8 || { echo "FAIL: Xvfb did not start" >&2; exit 1; }
    export DISPLAY=:$display
    trayer --edge top --align left --widthtype pixel --width 120 --height 24 \
        2>"$work/trayer.log" &
    x_tray_pid=$!
}

x_stop_tray() {
    if [ -n "${x_tray_pid:-}" ]; then
        kill "$x_tray_pid" 2>/dev/null || true
        wait "$x_tray_pid" 2>/dev/null || true
        x_tray_pid=
    fi
}

x_stop() {
    x_stop_tray
    if [ -n "${x_server_pid:-}" ]; then
        kill "$x_server_pid" 2>/dev/null || true
        wait "$x_server_pid" 2>/dev/null || true
        x_server_pid=
    fi
}
