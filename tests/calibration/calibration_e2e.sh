#!/usr/bin/env bash
# The real corvane binary under Xvfb (a screen of the frame's size) against a framesim daemon,
# with the finger robot touching what the windows show. One case per run:
#   sixteen FRAME   -16adjust stores the camera model; afterwards the frame reports touches
#                   where they are (FRAME: default or xga)
#   escape          Escape before the last point stores nothing
#   check FRAME     after a 16-point calibration, a 4- and a 9-point check report how far the
#                   frame reports the touches from their targets, as the frame's own reports
#                   say; a 9-point check touched 20 px beside each target reports the shift and
#                   advises the 16-point calibration
#   nomodel         -4adjust on a frame whose record holds no camera model (the factory's): the
#                   16-point calibration is called for, nothing touched, nothing stored
#   refused         -9adjust on a frame without a valid record: the same
#   boundary        -setaxis stores the four columns and nothing else
#   unplug          the frame unplugged during a capture: the window closes, nothing stored
#   fulltool        the full tool: the point dialog closed stores nothing; Calibrate with 16
#                   points, a check with 9, then Adjust Boundary, each through its window
# Arguments: framesim binary, stand-in library, corvane binary, case [frame].
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
source "$here/../lib/framesim_env.sh"
source "$here/../lib/finger_robot.sh"
source "$here/../lib/record_env.sh"
framesim_setup "$1" "$2"
corvane_setup "$3"
case_name=$4
frame_name=${5:-default}
frames=$here/../../sim/frames
trap 'corvane_kill; framesim_stop; xvfb_stop; rm -rf "$work"' EXIT

frame_option() {
    if [ "$frame_name" = xga ]; then
        echo "--frame $frames/xga-1024x768.frame"
    fi
}

screen_of_frame() {
    if [ "$frame_name" = xga ]; then echo "1024 768"; else echo "1920 1080"; fi
}

# Touches each point "X Y" read from the input DX px to its right; prints "X Y RX RY" with the
# point the frame reports for the touch.
reported_points() {
    local dx=$1 x y reported
    while read -r x y; do
        framesim_ctl touch $((x + dx)) "$y"
        reported=$("$framesim_bin" --socket "$socket" reported)
        framesim_ctl release
        [[ $reported =~ at\ \(([-0-9.e+]+),\ ([-0-9.e+]+)\) ]] ||
            fail "no point reported for ($x, $y): $reported"
        echo "$x $y ${BASH_REMATCH[1]} ${BASH_REMATCH[2]}"
    done
}

# The mean and the worst distance of the lines "X Y RX RY".
mean_and_worst() {
    awk '{d = sqrt(($1 - $3) ^ 2 + ($2 - $4) ^ 2); sum += d; if (d > worst) worst = d}
         END {printf "%.2f %.2f\n", sum / NR, worst}'
}

# Touches 100 random points; prints the mean and the worst distance between where the finger
# is and where the frame reports it.
measure_accuracy() {
    awk -v w="$1" -v h="$2" 'BEGIN {srand(11); for (i = 0; i < 100; i++)
        printf "%d %d\n", 10 + rand() * (w - 20), 10 + rand() * (h - 20)}' |
        reported_points 0 | mean_and_worst
}

# A check with OPTION (POINTS targets) touched exactly, robot_shift_x px to the right of each
# target; its result window must show VERDICT. Sets check_mean and check_worst from the check's
# debug line, and truth_mean and truth_worst from the frame's own reports for the same touches.
run_check() {
    local option=$1 points=$2 verdict=$3
    rm -f "$work/go"
    start_corvane "$(printf '%s\n' "wait-file $work/go" "expect $verdict" 'click OK')" "$option"
    robot_jitter=0 finger_robot "$work/stdout" "$corvane_pid" "$points"
    touch "$work/go"
    finish_corvane
    expect_line 'shown: CheckResultWin "Calibration check"'
    local line
    line=$(grep -o 'calibration check: .*' "$work/stderr") || fail "no check line: $(cat "$work/stderr")"
    [[ $line =~ ^calibration\ check:\ ([0-9]+)\ points,\ mean\ ([0-9.]+)\ px,\ worst\ ([0-9.]+)\ px$ ]] ||
        fail "check line: $line"
    [ "${BASH_REMATCH[1]}" = "$points" ] || fail "check line: $line"
    check_mean=${BASH_REMATCH[2]} check_worst=${BASH_REMATCH[3]}
    read -r truth_mean truth_worst <<<"$(grep '^target: [0-9]' "$work/stdout" | cut -d' ' -f3,4 |
        reported_points "${robot_shift_x:-0}" | mean_and_worst)"
    echo "$option: check mean $check_mean px, worst $check_worst px;" \
        "the frame's reports: mean $truth_mean px, worst $truth_worst px"
    awk -v a="$check_mean" -v b="$truth_mean" 'BEGIN {d = a - b; exit !(d <= 0.5 && d >= -0.5)}' ||
        fail "$option: the check's mean $check_mean px is not the frame's $truth_mean px"
}

# A first start writes the factory flash.
# shellcheck disable=SC2046
framesim_start $(frame_option)
framesim_stop
read -r screen_w screen_h <<<"$(screen_of_frame)"
xvfb_start "$screen_w" "$screen_h"

case $case_name in
sixteen)
    echo "== -16adjust on the $frame_name frame stores the camera model and nothing else"
    fill_record_with_distinct_bytes
    record_bytes >"$work/before"
    # shellcheck disable=SC2046
    framesim_start $(frame_option) --traffic "$work/traffic.log"
    start_corvane "" -16adjust
    started=$(date +%s)
    finger_robot "$work/stdout" "$corvane_pid"
    finish_corvane
    echo "calibration run: $(($(date +%s) - started)) s"
    grep -q '^shown: CalibrationWin' "$work/stdout" || fail "no calibration window: $(cat "$work/stdout")"
    [ "$(grep -c '^target: [0-9]' "$work/stdout")" -eq 16 ] || fail "not 16 targets: $(cat "$work/stdout")"
    req=$(requests)
    [[ $req == 0533\ 0d00\ * ]] || fail "the run did not start with 0533 0d00: ${req:0:60}"
    # Erased, written and read back; the verified store gives the frame back, then the launcher.
    [[ $req == *\ 0c00\ * ]] || fail "the record was not erased"
    [[ $req =~ 0b[0-9a-f]{2}\ (0a[0-9a-f]{2}\ )+0511\ 0511\ $ ]] ||
        fail "the run did not end with the store, its read-back and two 0511: ${req: -80}"
    echo "== afterwards touches are reported where they are"
    read -r mean worst <<<"$(measure_accuracy "$screen_w" "$screen_h")"
    echo "accuracy on the $frame_name frame: mean $mean px, worst $worst px"
    framesim_stop
    record_bytes >"$work/after"
    changed=$(changed_ranges "$work/before" "$work/after")
    # The model (78 to 521), the screen size (522 to 525) and the lens table (1742 to 1935).
    for range in $changed; do
        first=${range%-*}
        last=${range#*-}
        { [ "$first" -ge 78 ] && [ "$last" -le 525 ]; } ||
            { [ "$first" -ge 1742 ] && [ "$last" -le 1935 ]; } ||
            fail "bytes $range of the record changed"
    done
    size=$(flash_bytes $((record_address + 522)) 4)
    expected_size=$(printf '%02x %02x %02x %02x' $((screen_w & 255)) $((screen_w >> 8)) \
        $((screen_h & 255)) $((screen_h >> 8)))
    [ "$size" = "$expected_size" ] || fail "screen size in the record: $size"
    [ "$(flash_bytes $((record_address + 1742)) 4)" = "0a 00 1c 00" ] || fail "no lens table"
    awk -v m="$mean" 'BEGIN {exit !(m < 3)}' || fail "mean distance $mean px is 3 px or more"
    ;;
escape)
    echo "== Escape before the last point: the flash untouched, the frame given back once"
    record_bytes >"$work/before"
    framesim_start --traffic "$work/traffic.log"
    start_corvane "wait-file $work/go
key Escape" -16adjust
    finger_robot "$work/stdout" "$corvane_pid" 3
    touch "$work/go"
    finish_corvane
    framesim_stop
    record_bytes >"$work/after"
    cmp -s "$work/before" "$work/after" || fail "the record changed: $(changed_ranges "$work/before" "$work/after")"
    req=$(requests)
    [[ $req == 0533\ 0d00\ * ]] || fail "the run did not start with 0533 0d00: ${req:0:60}"
    rest=$(tr ' ' '\n' <<<"$req" | grep -v -e '^0e00$' -e '^$' | paste -sd ' ')
    [ "$rest" = "0533 0d00 0511" ] || fail "requests besides samples: $rest"
    ;;
check)
    echo "== checks after a 16-point calibration on the $frame_name frame"
    # shellcheck disable=SC2046
    framesim_start $(frame_option)
    start_corvane "" -16adjust
    finger_robot "$work/stdout" "$corvane_pid"
    finish_corvane
    framesim_stop
    record_bytes >"$work/before"
    # shellcheck disable=SC2046
    framesim_start $(frame_option) --traffic "$work/traffic.log"
    good="The calibration is good."
    advice="Touches are reported too far from where they are. Please run the 16-point calibration."
    run_check -4adjust 4 "$good"
    if [ "$frame_name" = default ]; then
        targets=$(grep '^target: ' "$work/stdout" | paste -sd ' ')
        [ "$targets" = "target: 0 145 73 target: 1 145 1006 target: 2 1775 73 target: 3 1775 1006 target: none" ] ||
            fail "targets: $targets"
    fi
    run_check -9adjust 9 "$good"
    robot_shift_x=20 run_check -9adjust 9 "$advice"
    awk -v m="$check_mean" 'BEGIN {exit !(m > 15)}' || fail "a 20 px shift checked as $check_mean px"
    framesim_stop
    record_bytes >"$work/after"
    cmp -s "$work/before" "$work/after" || fail "a check changed the record"
    grep -qE '(^| )0[bc]' <<<"$(requests)" && fail "a check erased or wrote the flash"
    ;;
nomodel | refused)
    if [ "$case_name" = refused ]; then
        echo "== -9adjust on a frame without a valid record: the 16-point calibration is needed"
        printf '\xff%.0s' $(seq $record_size) |
            dd of="$flash" bs=1 seek=$((12 + record_address)) conv=notrunc status=none
        option=-9adjust
    else
        echo "== -4adjust on a frame without a camera model: the 16-point calibration is needed"
        option=-4adjust
    fi
    record_bytes >"$work/before"
    framesim_start --traffic "$work/traffic.log"
    run_corvane "accept-message" "$option"
    expect_line "message: The frame holds no calibration. Please run the 16-point calibration."
    grep -q "CalibrationWin" <<<"$out" && fail "the calibration window opened"
    grep -q "calibration check: the record holds no camera model" "$work/stderr" ||
        fail "no debug line: $(cat "$work/stderr")"
    req=$(requests)
    [[ $req =~ ^0533\ (0a[0-9a-f]{2}\ ){61}0511\ $ ]] || fail "requests: $req"
    framesim_stop
    record_bytes >"$work/after"
    cmp -s "$work/before" "$work/after" || fail "the record changed"
    ;;
boundary)
    echo "== -setaxis stores the four columns and changes no other byte"
    fill_record_with_distinct_bytes
    record_bytes >"$work/before"
    framesim_start --traffic "$work/traffic.log"
    start_corvane "" -setaxis
    finger_robot "$work/stdout" "$corvane_pid"
    finish_corvane
    framesim_stop
    grep -q '^shown: AdjustBoundaryWin' "$work/stdout" || fail "no boundary window"
    record_bytes >"$work/after"
    changed=$(changed_ranges "$work/before" "$work/after")
    for range in $changed; do
        case $range in
        12-1[2-5] | 1[3-5]-1[3-5] | 4[5-8]-4[5-8]) ;;
        *) fail "bytes $range of the record changed" ;;
        esac
    done
    column() { od -An -tu2 -j $((12 + record_address + $1)) -N 2 "$flash" | tr -d ' '; }
    left_start=$(column 12) left_end=$(column 14) right_start=$(column 45) right_end=$(column 47)
    echo "columns: left $left_start to $left_end, right $right_start to $right_end"
    if [ "$left_start" -gt 100 ] || [ "$right_start" -gt 100 ] ||
        [ "$left_end" -lt 540 ] || [ "$left_end" -gt 639 ] ||
        [ "$right_end" -lt 540 ] || [ "$right_end" -gt 639 ]; then
        fail "columns out of range"
    fi
    req=$(requests)
    [[ $req == *\ 0511\ 0511\  ]] && fail "the frame was given back twice: ${req: -40}"
    [[ $req == *0b*\ 0511\  ]] || fail "the run did not end with the store and 0511: ${req: -80}"
    ;;
unplug)
    echo "== the frame unplugged during a capture: the window closes, nothing is stored"
    fill_record_with_distinct_bytes
    record_bytes >"$work/before"
    framesim_start
    start_corvane "accept-messages" -16adjust
    finger_robot "$work/stdout" "$corvane_pid" 2
    framesim_ctl unplug
    finish_corvane
    framesim_stop
    record_bytes >"$work/after"
    cmp -s "$work/before" "$work/after" || fail "the record changed"
    grep -q "ERROR: AddressSanitizer\|runtime error" "$work/stderr" && fail "$(cat "$work/stderr")"
    ;;
fulltool)
    echo "== the full tool: point dialog closed, then Calibrate, a check and Adjust Boundary"
    fill_record_with_distinct_bytes
    record_bytes >"$work/before"
    framesim_start --traffic "$work/traffic.log"
    start_corvane "$(printf '%s\n' 'expect Device is detected.' 'click Calibrate' \
        'close GetCalibrationNumWin' 'expect Calibrate' "wait-file $work/go" 'click Calibrate' \
        'click OK' 'expect Calibration complete.' 'click Calibrate' 'click 9 point' 'click OK' \
        'expect The calibration is good.' 'click OK' 'click Adjust Boundary' 'expect Disconnect' \
        'key Escape')"
    # The point dialog closed without OK: the frame taken and given back, no window.
    dialog_closed() {
        grep -q '^shown: GetCalibrationNumWin' "$work/stdout" && [[ $(requests) == *0533\ 0511\  ]]
    }
    wait_until "the point dialog closed and the frame given back" dialog_closed
    touch "$work/go"
    finger_robot "$work/stdout" "$corvane_pid"
    finish_corvane
    framesim_stop
    [ "$(grep -c '^shown: CalibrationWin' "$work/stdout")" -eq 2 ] || fail "calibration windows: $(cat "$work/stdout")"
    expect_line 'shown: CheckResultWin "Calibration check"'
    grep -q 'calibration check: 9 points, mean' "$work/stderr" || fail "no check: $(cat "$work/stderr")"
    grep -q '^shown: AdjustBoundaryWin' "$work/stdout" || fail "no boundary window"
    record_bytes >"$work/after"
    for range in $(changed_ranges "$work/before" "$work/after"); do
        first=${range%-*}
        last=${range#*-}
        { [ "$first" -ge 12 ] && [ "$last" -le 15 ]; } ||
            { [ "$first" -ge 45 ] && [ "$last" -le 48 ]; } ||
            { [ "$first" -ge 78 ] && [ "$last" -le 525 ]; } ||
            { [ "$first" -ge 1742 ] && [ "$last" -le 1935 ]; } ||
            fail "bytes $range of the record changed"
    done
    ;;
*)
    fail "unknown case $case_name"
    ;;
esac
echo "calibration end to end ($case_name $frame_name): ok"
