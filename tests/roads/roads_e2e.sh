#!/usr/bin/env bash
# The roads across both programs. The real zarnicdriver runs with a tray host under Xvfb (one
# screen of the simulated frame's size) on a private session bus, and the real corvane is what
# its tray menu starts, beside it in its program folder; the finger robot does what a user does in
# front of the tool's windows. One road per run:
#   calibration  the 16-point calibration from the calibration menu: the driver gives the frame
#                up, the tool calibrates and ends, the driver opens the frame again and reports
#                it present
#   keys         the key calibration from the calibration menu, on a frame the tool calibrated
#                first; afterwards a touch on a stored key reaches a test X client as the key's
#                Ctrl+Shift shortcut
#   update       the firmware update from the settings menu; the driver opens the frame again,
#                which now has the image's identity
# Screenshots of the tool's window, of the desktop at the road's end and of the tray menu then go
# to $ROADS_SHOTS (default: the working folder) as road-ROAD-tool.png, -desktop.png and -menu.png.
# Arguments: zarnicdriver, corvane, framesim, hidapi stand-in, xkeygrab, make_firmware, road.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
source "$here/../lib/framesim_env.sh"
source "$here/../lib/driver_session.sh"
source "$here/../lib/x_session.sh"
source "$here/../lib/driver_watch.sh"
source "$here/../lib/tray_menu.sh"
source "$here/../lib/driver_program.sh"
source "$here/../lib/finger_robot.sh"
driver_bin=$(realpath "$1")
corvane=$(realpath "$2")
framesim_setup "$(realpath "$3")" "$(realpath "$4")"
xkeygrab=$(realpath "$5")
make_firmware=$(realpath "$6")
road=$7
shots=$(realpath -m "${ROADS_SHOTS:-$PWD}")
mkdir -p "$shots"

pids=()
cleanup() {
    local pid_file
    for pid_file in "$work"/tool-*.pid; do
        [ ! -s "$pid_file" ] || kill "$(cat "$pid_file")" 2>/dev/null || true
    done
    corvane_kill
    end_driver_test
}
trap cleanup EXIT

session_start
unset QT_QPA_PLATFORM
export ZARNICDRIVER_UI_REPORT=1
x_start 1920 1080
framesim_start --traffic "$work/traffic.log" 2>"$work/framesim.log"
watch_driver_signals
pids+=("$signal_watch_pid")

make_program_folder

# Chooses ITEM of SUBMENU in the tray menu, which starts the tool for JOB; follows the hand-over
# until the tool shows window CLASS: the driver gave the frame up to it (the only open handle is
# the tool's). $tool_pid is the tool's, $tool_shown the time its window was seen.
start_from_tray() {
    local submenu=$1 item=$2 job=$3 class=$4
    tray_menu_open "$submenu"
    tray_menu_choose "$item"
    wait_tool_started "$job"
    [ "$(tail -1 "$work/tool.args")" = "-$job" ] || fail "the tool was started with $(tail -1 "$work/tool.args")"
    wait_for tool_shows "$job" "$class"
    tool_shown=$(date +%s.%N)
    [ "$(status "open handles")" = 1 ] || fail "open handles with the tool's window up: $(status "open handles")"
}
tool_shows() { tool_report "$1" | grep -q "^shown: $2 "; }

# After the tool has ended: the driver opens the frame again and reports it present. It reported
# nothing while the tool ran: from its window's showing up to a second before its end (a report
# after its end may come before the test's wrapper has seen the end).
expect_driver_back() {
    local job=$1 end
    wait_tool_ended "$job"
    end=$(cat "$work/tool-$job.end")
    [ "$(presence_between "$tool_shown" "$(awk -v t="$end" 'BEGIN {printf "%.6f", t - 1}')")" = 0 ] ||
        fail "the driver reported the frame while the tool ran: $(presence_log | paste -sd ' ')"
    wait_for presence_after 1 "$end"
    wait_for status_is "open handles" 1
    wait_for last_presence_is 1
}

# The road's last screens: the desktop with the driver's icon, then with its menu open at the
# submenu the road took.
desktop_shot() {
    import -window root "$shots/road-$road-desktop.png"
    tray_menu_open "$1"
    # Painted after it is mapped; the picture is for people, the test's checks are done.
    sleep 0.5
    import -window root -crop 640x360+0+0 "$shots/road-$road-menu.png"
    tray_menu_dismiss
}
tool_shot() {
    sleep 0.5
    import -window root "$shots/road-$road-tool.png"
}

# Where the calibrated frame reports a finger at X, Y: "X Y" rounded to pixels.
reported_at() {
    framesim_ctl touch "$1" "$2"
    local reported
    reported=$(framesim_ask reported)
    framesim_ctl release
    [[ $reported =~ at\ \(([-0-9.e+]+),\ ([-0-9.e+]+)\) ]] || fail "no point reported at $1, $2: $reported"
    printf '%.0f %.0f\n' "${BASH_REMATCH[1]}" "${BASH_REMATCH[2]}"
}

# Fails unless a finger at X, Y is reported within 10 pixels of it (the calibration's worst
# point is about 5 pixels off; the factory record reports no point at all).
expect_reported_near() {
    local x y
    read -r x y <<<"$(reported_at "$1" "$2")"
    (((x - $1) ** 2 + (y - $2) ** 2 <= 100)) || fail "a finger at $1, $2 is reported at $x, $y"
    echo "a finger at $1, $2 is reported at $x, $y"
}

# Lines of the test X client's output, from its "ready" on.
keys_received() { paste -sd ' ' "$work/keys.log"; }
keys_are() { [ "$(keys_received)" = "$1" ]; }

case $road in
calibration)
    driver_start
    echo "== the tray's 16-point calibration: the driver hands the frame over to the tool"
    start_from_tray 1 1 16adjust CalibrationWin
    wait_for tool_matches 16adjust '^target: 0 '
    tool_shot
    finger_robot "$work/tool-16adjust.out" "$tool_pid"
    echo "== the tool has ended: the driver has the frame again"
    expect_driver_back 16adjust
    [ "$(tool_report 16adjust | grep -c '^target: [0-9]')" = 16 ] ||
        fail "not 16 targets: $(tool_report 16adjust)"
    tool_says 16adjust "target: none" || fail "the calibration did not end: $(tool_report 16adjust)"
    for point in "960 540" "200 150" "1700 900"; do
        # shellcheck disable=SC2086
        expect_reported_near $point
    done
    desktop_shot 1
    ;;
keys)
    echo "== the frame calibrated by the tool, the default frame's keys in its settings file"
    mkdir -p "$XDG_DATA_HOME/Corvane"
    start_corvane "" -16adjust
    finger_robot "$work/stdout" "$corvane_pid"
    finish_corvane
    # Left groups of 6 and 2 keys, right one group of 8.
    printf '\x00\x00\x02\x01\x06\x02\x00\x08\x00\x00' >"$XDG_DATA_HOME/Corvane/Corvane.bat"
    driver_start
    "$xkeygrab" grab 3 F15 >"$work/keys.log" 2>&1 &
    pids+=($!)
    wait_for keys_are ready

    echo "== the tray's key calibration: nine corners, then the key test"
    printf '%s\n' "wait-file $work/keys-done" 'key Escape' >"$work/script-key"
    start_from_tray 1 2 key KeyCalibrationWin
    finger_robot "$work/tool-key.out" "$tool_pid" 9
    wait_for tool_says key "key test"
    released=$(tool_count key "key: none")
    framesim_ctl key right 3 0
    wait_for tool_says key "key: right 3"
    tool_shot
    framesim_ctl release
    wait_for tool_count_beyond key "key: none" "$released"
    touch "$work/keys-done"
    expect_driver_back key
    tool_says key "sent: 12" || fail "the keys were not calibrated: $(tool_report key)"
    keys_are ready || fail "keys typed while the tool had the frame: $(keys_received)"

    echo "== stored keys touched afterwards reach the X client as their shortcuts"
    # Right 3 sends sequence 33, Ctrl+Shift+3; left 7 sequence 2, Ctrl+Shift+F15.
    framesim_ctl key right 3
    wait_for keys_are "ready 3"
    framesim_ctl key left 7
    wait_for keys_are "ready 3 F15"
    desktop_shot 1
    ;;
update)
    image=$work/fw-2.5.300.bin
    "$make_firmware" "$image" 3000 2000 2.5.300
    [ "$(status "identity word")" = "0x0102000e (1.2.14)" ] || fail "identity before: $(status "identity word")"
    driver_start
    echo "== the tray's firmware update: the image chosen, then written"
    printf '%s\n' 'click Select file' "choose-file $image" "grab UpdateWin $work/chosen.png" \
        "wait-file $work/update-go" 'click Update' >"$work/script-update"
    start_from_tray 3 0 update UpdateWin
    wait_for test -s "$work/chosen.png"
    tool_shot
    touch "$work/update-go"
    expect_driver_back update
    grep -qx "singletool 11" "$work/tool-update.err" || fail "the update did not end done: $(tail -5 "$work/tool-update.err")"
    echo "== the driver has the frame again, with the image's identity"
    status_is state ready || fail "frame state $(status state)"
    status_is "product id" 0x2013 || fail "product id $(status "product id")"
    status_is "identity word" "0x0205012c (2.5.300)" || fail "identity after: $(status "identity word")"
    desktop_shot 3
    ;;
*)
    fail "unknown road $road"
    ;;
esac
[ ! -s "$work/driver.out" ] || fail "the driver showed: $(cat "$work/driver.out")"
echo "== SIGTERM ends the driver cleanly after the road"
kill -TERM "$driver"
rc=0
wait "$driver" || rc=$?
[ $rc -eq 0 ] || fail "driver exit $rc after SIGTERM: $(tail -5 "$work/driver.err")"
! grep -l "Sanitizer\|runtime error" "$work"/*.err || fail "sanitizer reports"
echo "road ($road) end to end: ok"
