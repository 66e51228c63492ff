#!/usr/bin/env bash
# The real zarnicdriver at work on a simulated frame, with a real tray host, under Xvfb and on a
# private session bus: presence broadcasts as the frame comes and goes, edge keys typed as
# shortcuts that a grabbing X client receives, the hand-over to the setting tool (a stand-in
# "corvane" beside the driver) and back, and the driver without a tray.
# Arguments: zarnicdriver, framesim, hidapi stand-in, xkeygrab.
set -euo pipefail
source "$(dirname "$0")/../lib/driver_frame_session.sh"
x_start

framesim_start --traffic "$work/traffic.log" 2>"$work/framesim.log"
keys_seen() { grep -c -x "$1" "$work/keys.log" || true; }
# Conditions for wait_for, looked at anew on every poll.
keys_beyond() { [ "$(keys_seen "$1")" -gt "$2" ]; }

watch_driver_signals
pids+=("$signal_watch_pid")

# The setting tool's stand-in: records its arguments; the calibration waits for a go-file.
program=$work/program
mkdir -p "$program"
cp "$driver_bin" "$program/zarnicdriver"
cp "$(dirname "$driver_bin")/ZarnicDriver_language.ini" "$program/"
cat >"$program/corvane" <<SCRIPT
#!/bin/sh
echo "\$*" >>"$work/corvane.args"
[ "\$1" = -16adjust ] || exit 0
while [ ! -e "$work/go" ]; do sleep 0.05; done
SCRIPT
chmod +x "$program/corvane"

echo "== the driver finds the frame and broadcasts its presence; the tray host shows its icon"
FRAMESIM_SOCKET=$socket LD_PRELOAD=$preload "$program/zarnicdriver" >"$work/driver.out" 2>"$work/driver.err" &
driver=$!
pids+=($driver)
wait_for last_presence_is 1
wait_for status_is "open handles" 1
grep -q "no system tray" "$work/driver.err" && fail "the driver found no tray: $(cat "$work/driver.err")"

echo "== edge keys reach a client that grabs Ctrl+Shift+F13 and Ctrl+Shift+slash"
"$xkeygrab" grab F13 slash >"$work/keys.log" 2>&1 &
pids+=($!)
wait_for grep -qx ready "$work/keys.log"

framesim_ctl keyreport 1 1 1 0
wait_for keys_beyond F13 0
framesim_ctl keyreport 0 0 0 1
wait_for keys_beyond slash 0
framesim_ctl keyreport 0 0 0 0
# A key the keymap lacks is bound to a free keycode first: F15 is sequence 2.
framesim_ctl keyreport 1 3 1 0
wait_for "$xkeygrab" has F15

echo "== the frame pulled out and plugged in again"
unplug_frame
plug_frame
f13_before=$(keys_seen F13)
framesim_ctl keyreport 1 1 1 0
wait_for keys_beyond F13 "$f13_before"

echo "== the calibration key hands the frame over to the setting tool and takes it back"
framesim_ctl keyreport 1 15 1 0
wait_for grep -qx -- -16adjust "$work/corvane.args"
wait_for status_is "open handles" 0
enumerations=$(status enumerations)
traffic_lines=$(wc -l <"$work/traffic.log")
signals_before=$(presence | wc -l)
# The observation window: four device periods and two key periods with the tool running.
sleep 2
[ "$(status enumerations)" = "$enumerations" ] || fail "the driver looked for the frame while the tool ran"
[ "$(status 'open handles')" = 0 ] || fail "the driver opened the frame while the tool ran"
[ "$(wc -l <"$work/traffic.log")" = "$traffic_lines" ] || fail "traffic while the tool ran"
[ "$(presence | wc -l)" = "$signals_before" ] || fail "the device thread reported while held"
present_before=$(presence_count 1)
touch "$work/go"
wait_for status_is "open handles" 1
wait_for presence_beyond 1 "$present_before"

echo "== a corvane started by hand: the driver stands back while it runs, then goes on"
rm "$work/go"
"$program/corvane" -16adjust &
by_hand=$!
pids+=($by_hand)
# Held: a whole second (two device periods) without a presence broadcast.
held_for_a_second() {
    local before
    before=$(presence | wc -l)
    sleep 1
    [ "$(presence | wc -l)" = "$before" ]
}
wait_for held_for_a_second
present_before=$(presence_count 1)
touch "$work/go"
wait "$by_hand"
wait_for presence_beyond 1 "$present_before"

echo "== the stop event ends the device I/O; SIGTERM ends the driver"
echo >"$XDG_RUNTIME_DIR/zarnicboard-service"
wait_for status_is "open handles" 0
kill -TERM "$driver"
rc=0
wait "$driver" || rc=$?
[ $rc -eq 0 ] || fail "exit $rc after SIGTERM: $(tail -5 "$work/driver.err")"
! "$xkeygrab" has F15 || fail "the keycode bound for F15 was not given back at the end"

echo "== without a tray the driver runs its device I/O and says so once"
x_stop_tray
FRAMESIM_SOCKET=$socket LD_PRELOAD=$preload "$program/zarnicdriver" >"$work/driver2.out" 2>"$work/driver2.err" &
driver=$!
pids+=($driver)
wait_for status_is "open handles" 1
[ "$(grep -c "no system tray is available" "$work/driver2.err")" = 1 ] ||
    fail "no single word of the missing tray: $(cat "$work/driver2.err")"
echo "zarnicdriver at work end to end: ok"
