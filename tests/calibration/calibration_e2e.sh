#!/usr/bin/env bash
# The real corvane binary under Xvfb (a screen of the frame's size) against a framesim daemon,
# with the finger robot touching what the windows show. One case per run:
#   sixteen FRAME   -16adjust stores the camera model; afterwards the frame reports touches
#                   where they are (FRAME: default or xga)
#   escape          Escape before the last point stores nothing
#   four            -4adjust on a frame with a valid record: four targets, nothing stored
#   refused         -9adjust on a frame without a valid record is refused with text 24
#   boundary        -setaxis stores the four columns and nothing else
#   unplug          the frame unplugged during a capture: the window closes, nothing stored
#   fulltool        the full tool: the point dialog closed stores nothing; Calibrate with 16
#                   points, then Adjust Boundary, each through its window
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

# Touches 100 random points; prints the mean and the worst distance between where the finger
# is and where the frame reports it.
measure_accuracy() {
    local w=$1 h=$2 x y reported
    while read -r x y; do
        framesim_ctl touch "$x" "$y"
        reported=$("$framesim_bin" --socket "$socket" reported)
        framesim_ctl release
        [[ $reported =~ at\ \(([-0-9.e+]+),\ ([-0-9.e+]+)\) ]] ||
            fail "no point reported for ($x, $y): $reported"
        echo "$x $y ${BASH_REMATCH[1]} ${BASH_REMATCH[2]}"
    done < <(awk -v w="$w" -v h="$h" 'BEGIN {srand(11); for (i = 0; i < 100; i++)
                 printf "%d %d\n", 10 + rand() * (w - 20), 10 + rand() * (h - 20)}') |
        awk '{d = sqrt(($1 - $3) ^ 2 + ($2 - $4) ^ 2); sum += d; if (d > worst) worst = d}
             END {printf "%.2f %.2f\n", sum / NR, worst}'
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
four)
    echo "== -4adjust: the four fast targets in capture order, nothing stored"
    record_bytes >"$work/before"
    framesim_start --traffic "$work/traffic.log"
    start_corvane "" -4adjust
    finger_robot "$work/stdout" "$corvane_pid"
    finish_corvane
    framesim_stop
    targets=$(grep '^target: ' "$work/stdout" | paste -sd ' ')
    [ "$targets" = "target: 0 145 73 target: 1 145 1006 target: 2 1775 73 target: 3 1775 1006 target: none" ] ||
        fail "targets: $targets"
    record_bytes >"$work/after"
    cmp -s "$work/before" "$work/after" || fail "the record changed"
    req=$(requests)
    [[ $req =~ ^0533\ (0a[0-9a-f]{2}\ ){61}0d00\ (0e00\ )+0511\ $ ]] || fail "requests: ${req:0:60} ... ${req: -40}"
    ;;
refused)
    echo "== -9adjust on a frame without a valid record: text 24, and the program ends"
    printf '\xff%.0s' $(seq $record_size) |
        dd of="$flash" bs=1 seek=$((12 + record_address)) conv=notrunc status=none
    framesim_start --traffic "$work/traffic.log"
    run_corvane "accept-message" -9adjust
    expect_line "message: No valid calibration parameters, please adjust the signal and calibration"
    grep -q "CalibrationWin" <<<"$out" && fail "the calibration window opened"
    req=$(requests)
    [[ $req =~ ^0533\ (0a[0-9a-f]{2}\ ){61}0511\ $ ]] || fail "requests: $req"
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
    echo "== the full tool: point dialog closed, then Calibrate and Adjust Boundary"
    fill_record_with_distinct_bytes
    record_bytes >"$work/before"
    framesim_start --traffic "$work/traffic.log"
    start_corvane "$(printf '%s\n' 'expect Device is detected.' 'click Calibrate' \
        'close GetCalibrationNumWin' 'expect Calibrate' "wait-file $work/go" 'click Calibrate' \
        'click OK' 'expect Calibration complete.' 'click Adjust Boundary' 'expect Disconnect' \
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
    [ "$(grep -c '^shown: CalibrationWin' "$work/stdout")" -eq 1 ] || fail "calibration windows: $(cat "$work/stdout")"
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
