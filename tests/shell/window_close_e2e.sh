#!/usr/bin/env bash
# The real corvane binary under Xvfb against a framesim daemon, its windows closed the way a
# window manager closes them (Alt+F4, a title bar's close button): wmclose sends the window
# WM_DELETE_WINDOW. One case per run:
#   calibration   -16adjust closed at its second target
#   boundary      -setaxis closed at its second target
#   key           -key closed at its second target
#       each: the program ends, the launcher told the job ended (15), the frame given back
#       once (work mode 0x11), the record byte for byte as it was, and thirteen taps after the
#       close find no worker left to take them
#   keytest       -key closed in the key test: the keys stay stored (12, then 15), the program
#                 ends and the frame works normally
#   update        -update: the launcher's banner closed in the middle of the transfer is
#                 refused, the update completes
#   fulltool-update   the same with the full tool's window
# Arguments: framesim binary, stand-in library, corvane binary, wmclose binary, case,
# make_firmware binary.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
source "$here/../lib/framesim_env.sh"
source "$here/../lib/finger_robot.sh"
source "$here/../lib/record_env.sh"
framesim_setup "$1" "$2"
corvane_setup "$3"
wmclose=$4
case_name=$5
make_firmware=${6:-}
trap 'corvane_kill; framesim_stop; xvfb_stop; rm -rf "$work"' EXIT

# The default frame's keys, as the key calibration's own test sets them (Corvane.bat).
key_layout='\x00\x00\x02\x01\x06\x02\x00\x08\x00\x00'

# The mapped window of size $1 (on this private display, only corvane shows windows).
corvane_window() {
    "$wmclose" list | awk -v size="$1" '$2 == size {print $1; exit}'
}

# Sends WM_DELETE_WINDOW to corvane's window of size $1.
close_window() {
    local window=''
    for _ in $(seq 200); do
        window=$(corvane_window "$1")
        [ -n "$window" ] && break
        sleep 0.05
    done
    [ -n "$window" ] || fail "no window of $1: $("$wmclose" list)"
    "$wmclose" "$window" || fail "WM_DELETE_WINDOW not sent to $window"
}

report_has() {
    grep -qxF "$1" "$work/stdout"
}

# The window shows target $1 as the one to touch.
report_has_target() {
    grep -q "^target: $1 " "$work/stdout"
}

# Corvane ends within 20 s (a window that only hid keeps it running).
expect_program_end() {
    for _ in $(seq 400); do
        kill -0 "$corvane_pid" 2>/dev/null || break
        sleep 0.05
    done
    kill -0 "$corvane_pid" 2>/dev/null && fail "the program did not end: $(cat "$work/stdout")"
    finish_corvane
}

frame_status() { framesim_ask status; }
expect_work_mode() {
    frame_status | grep -qx "work mode: $1" || fail "expected work mode $1: $(frame_status)"
}

# Thirteen ordinary taps spread over the screen.
tap_thirteen_times() {
    local i
    for i in $(seq 0 12); do
        framesim_ctl tap $((150 + (i % 4) * 520)) $((120 + (i / 4) * 280)) 300
        sleep 0.45
    done
}

# $1 the job option: the window closed at its second target.
close_at_second_target() {
    fill_record_with_distinct_bytes
    record_bytes >"$work/before"
    framesim_start --traffic "$work/traffic.log"
    start_corvane "" "$1"
    finger_robot "$work/stdout" "$corvane_pid" 1
    wait_until "the second target" report_has_target 1
    close_window 1920x1080
    tap_thirteen_times
    expect_program_end
    grep -qx "singletool 15" "$work/stderr" || fail "the launcher was not told: $(tail -5 "$work/stderr")"
    expect_work_mode 0x11
    framesim_stop
    record_bytes >"$work/after"
    cmp -s "$work/before" "$work/after" ||
        fail "the record changed: $(changed_ranges "$work/before" "$work/after")"
    # Besides the samples and the launcher's record check: taken, capture begun, given back once.
    local rest
    rest=$(tr ' ' '\n' <<<"$(requests)" | grep -v -e '^0e00$' -e '^0a' -e '^$' | paste -sd ' ')
    [ "$rest" = "0533 0d00 0511" ] || fail "requests besides samples: $rest"
}

# The update of a ready frame with corvane's options $4...: the steps $2 open the update window,
# the window of size $1 is closed in the middle of the transfer, the close is refused and the
# update completes; the steps $3 follow once the frame runs the new firmware, and corvane must
# end by itself.
close_during_update() {
    local size=$1 before=$2 after=$3 image=$work/fw-2.5.300.bin
    shift 3
    # 939 pieces, a pass each every 10 ms: the transfer lasts long enough to close into.
    "$make_firmware" "$image" 20000 10000 2.5.300
    framesim_start --traffic "$work/traffic.log"
    start_corvane "$(printf '%s\n' "$before" 'click Select file' "choose-file $image" \
        'click Update' "wait-file $work/closed" 'expect Updating, please wait......' "$after")" "$@"
    transferring() { grep -q ' in 5508' "$work/traffic.log"; }
    wait_until "the transfer" transferring
    close_window "$size"
    touch "$work/closed"
    # The launcher ends with the update, while the frame restarts into its new firmware.
    for _ in $(seq 600); do
        frame_updated && break
        sleep 0.05
    done
    touch "$work/updated"
    finish_corvane
    frame_updated || fail "not updated: $(frame_status)"
}

# The frame is back, ready, with the new firmware's identity word.
frame_updated() {
    local status
    status=$(frame_status)
    grep -qx "present: yes" <<<"$status" && grep -qx "state: ready" <<<"$status" &&
        grep -qx "identity word: 0x0205012c (2.5.300)" <<<"$status"
}

# A first start writes the factory flash.
framesim_start
framesim_stop
xvfb_start 1920 1080

case $case_name in
calibration)
    echo "== the 16-point calibration window closed by the window manager at its second target"
    close_at_second_target -16adjust
    ;;
boundary)
    echo "== the boundary window closed by the window manager at its second target"
    close_at_second_target -setaxis
    ;;
key)
    echo "== the key calibration window closed by the window manager at its second target"
    printf '%b' "$key_layout" >"$data/Corvane.bat"
    close_at_second_target -key
    ;;
keytest)
    echo "== the key test closed by the window manager: the keys stay, the frame is given back"
    printf '%b' "$key_layout" >"$data/Corvane.bat"
    framesim_start --traffic "$work/traffic.log"
    start_corvane "" -key
    finger_robot "$work/stdout" "$corvane_pid" 9
    wait_until "the key test" report_has "key test"
    close_window 1920x1080
    tap_thirteen_times
    expect_program_end
    report_has "sent: 12" || fail "no code 12: $(cat "$work/stdout")"
    report_has "sent: 15" || fail "no code 15"
    expect_work_mode 0x11
    framesim_stop
    left_keys=$(od -An -tu2 -j $((12 + record_address + 970)) -N 2 "$flash" | tr -d ' ')
    [ "$left_keys" = 8 ] || fail "left key total stored: $left_keys"
    ;;
update)
    echo "== the launcher's banner closed during the transfer: refused, the update completes"
    close_during_update 599x49 "" "" -update
    grep -qx "singletool 11" "$work/stderr" || fail "the update did not end: $(tail -5 "$work/stderr")"
    ;;
fulltool-update)
    echo "== the full tool's window closed during the transfer: refused, the update completes"
    close_during_update 1920x1080 "$(printf '%s\n' 'expect Device is detected.' 'click Update')" \
        "$(printf '%s\n' "wait-file $work/updated" 'expect FW Version: 2.5.300' 'key Escape')"
    ;;
*)
    fail "unknown case $case_name"
    ;;
esac
echo "window close end to end ($case_name): ok"
