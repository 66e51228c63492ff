#!/usr/bin/env bash
# The driver's stop pipe when something else sits at its path before the driver starts: a file
# left by a write while no driver ran, a folder, a link to elsewhere, a pipe of another user. The
# driver always finds the frame, broadcasts its presence and types edge keys; where the path
# could be made its own pipe the stop command ends its device I/O, elsewhere it tells the user
# once. Also: a second start, with the runtime folder unset or elsewhere, leaves the frame to the
# first driver.
# Arguments: zarnicdriver, framesim, hidapi stand-in, xkeygrab.
set -euo pipefail
source "$(dirname "$0")/../lib/driver_frame_session.sh"
unset LC_ALL LC_MESSAGES
export LANG=en_US.UTF-8
x_start
framesim_start 2>"$work/framesim.log"
watch_driver_signals
pids+=("$signal_watch_pid")
"$xkeygrab" grab F13 >"$work/keys.log" 2>&1 &
pids+=($!)
wait_for grep -qx ready "$work/keys.log"
f13_seen() { grep -c -x F13 "$work/keys.log" || true; }
f13_beyond() { [ "$(f13_seen)" -gt "$1" ]; }

pipe=$XDG_RUNTIME_DIR/zarnicboard-service
start_driver() {
    FRAMESIM_SOCKET=$socket LD_PRELOAD=$preload "$driver_bin" >"$work/driver.out" 2>"$work/driver.err" &
    driver=$!
    pids+=($driver)
}
stop_driver() {
    kill -TERM "$driver"
    wait "$driver" || fail "exit $? after SIGTERM: $(tail -5 "$work/driver.err")"
}
# Present, holding the frame, and an edge key typed.
driver_at_work() {
    local present f13
    present=$(presence_count 1)
    wait_for presence_beyond 1 "$present"
    wait_for status_is "open handles" 1
    f13=$(f13_seen)
    framesim_ctl keyreport 1 1 1 0
    wait_for f13_beyond "$f13"
    framesim_ctl keyreport 0 0 0 0
}
told_once() { [ "$(grep -c "stop pipe could not be set up" "$work/driver.err")" = 1 ]; }

echo "text" >"$work/target"
# kind | how the path is jammed | whether the driver can make it its own pipe
while IFS='|' read -r kind jam ours; do
    [ -n "$kind" ] || continue
    if [ "$kind" = "another user's pipe" ] && [ "$(id -u)" != 0 ]; then
        echo "== $kind: skipped, only root can make one"
        continue
    fi
    echo "== the stop pipe's path holds $kind"
    rm -rf "$pipe"
    eval "$jam"
    start_driver
    driver_at_work
    if [ "$ours" = yes ]; then
        [ -p "$pipe" ] && [ "$(stat -c %u "$pipe")" = "$(id -u)" ] || fail "$kind was not replaced"
        ! grep -q "stop pipe could not be set up" "$work/driver.err" || fail "told of $kind"
        echo >"$pipe"
        wait_for status_is "open handles" 0
    else
        wait_for told_once
    fi
    [ "$(cat "$work/target")" = text ] || fail "the jam's target was changed"
    stop_driver
done <<'ROWS'
a file a write left|echo >"$pipe"|yes
an empty folder|mkdir "$pipe"|yes
a link to elsewhere|ln -s "$work/target" "$pipe"|yes
another user's pipe|mkfifo "$pipe" && chown 65534 "$pipe"|yes
a folder with a file in it|mkdir "$pipe" && touch "$pipe/kept"|no
ROWS
[ -e "$pipe/kept" ] || fail "the folder's file was removed"
rm -rf "$pipe"

echo "== a second start with the runtime folder set, unset or elsewhere leaves the frame to the first"
start_driver
first=$driver
driver_at_work
mkdir -p "$work/elsewhere" && chmod 700 "$work/elsewhere"
for runtime in "$XDG_RUNTIME_DIR" unset "$work/elsewhere"; do
    if [ "$runtime" = unset ]; then
        out=$(env -u XDG_RUNTIME_DIR FRAMESIM_SOCKET="$socket" LD_PRELOAD="$preload" \
            timeout 60 "$driver_bin" 2>"$work/second.err") || fail "exit $?"
    else
        out=$(XDG_RUNTIME_DIR=$runtime FRAMESIM_SOCKET=$socket LD_PRELOAD=$preload \
            timeout 60 "$driver_bin" 2>"$work/second.err") || fail "exit $?"
    fi
    grep -q "The whiteboard driver is running!" <<<"$out" ||
        fail "second start with the runtime folder $runtime showed: $out"
    status_is "open handles" 1 || fail "two drivers hold the frame"
done
kill -0 "$first" || fail "the first driver ended"
driver_at_work
echo "zarnicdriver stop pipe and single instance end to end: ok"
