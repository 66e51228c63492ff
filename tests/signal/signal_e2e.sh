#!/usr/bin/env bash
# The real corvane binary on the offscreen platform against a framesim daemon: the full tool
# (identity line, live images, Save Data, Adjust Signal, Esc during the adjustment, language
# box) and the single-job signal window of "-setsingle".
# Arguments: framesim binary, stand-in library, corvane binary.
set -euo pipefail
source "$(dirname "$0")/../lib/framesim_env.sh"
framesim_setup "$1" "$2"
corvane_setup "$3"

source "$(dirname "$0")/record_checks.sh"

unlock="$(printf 'key F1\ntype probe481\nclick OK')"

# The factory record holds the values the frame's sensors see best with: what the images call
# for, and so what an adjustment must store.
framesim_start
framesim_stop
factory_left=$(sensor_fields 0)
factory_right=$(sensor_fields 1)
[ "$factory_left" != "fa 00 60 02" ] || fail "the factory line start is the one this test edits"

framesim_start
echo "== identity line, Connect shows the record's values, Save Data stores edited settings"
run_corvane "$(printf '%s\n' \
    'expect VID: 0483, PID: 2013, Tool Version: 1.0.13, FW Version: 1.2.14' \
    'click Connect' 'expect Disconnect' "$unlock" \
    'expect-value LineStartL 240' 'expect-value ExposureR 88' \
    'set LineStartL 250' 'set ExposureR 99' 'click Save Data' 'expect Connect' \
    'key Escape')"
framesim_stop
expect_flash "Left sensor" "$(sensor_fields 0)" "fa 00 ${factory_left#* * }"
expect_flash "Right sensor" "$(sensor_fields 1)" "${factory_right% * *} 63 02"

echo "== Esc during the adjustment leaves the record as it was"
# Escape goes in once the frame has been asked for its first line-start search, and the frame
# is slowed then, so the adjustment is surely under way and far from done when Escape lands.
framesim_start --traffic "$work/traffic.log"
printf '%s\n' 'expect Device is detected.' 'click Adjust Signal' "wait-file $work/go" 'key Escape' \
    >"$work/script.txt"
CORVANE_UI_SCRIPT=$work/script.txt with_frame timeout 90 "$corvane" >"$work/out" 2>"$work/stderr" &
tool=$!
for _ in $(seq 400); do
    grep -q ' in 5511' "$work/traffic.log" 2>/dev/null && break
    sleep 0.05
done
grep -q ' in 5511' "$work/traffic.log" || fail "the adjustment never searched a line start"
framesim_ctl fault latency 300
touch "$work/go"
wait $tool || fail "corvane exit $?: $(tail -5 "$work/stderr")"
grep -q "Signal adjusted." "$work/out" && fail "the adjustment completed: $(cat "$work/out")"
framesim_stop
expect_flash "Left sensor after Esc" "$(sensor_fields 0)" "fa 00 60 02"

frames=$(cd "$(dirname "$0")/../../sim/frames" && pwd)
for frame in default-1920x1080 xga-1024x768; do
    echo "== Adjust Signal on $frame stores what the frame's images call for"
    flash=$work/$frame.bin
    framesim_start --frame "$frames/$frame.frame"
    framesim_stop
    described=("$(sensor_fields 0)" "$(sensor_fields 1)")
    # Band rows that the images do not call for, written into the stopped frame's flash file.
    for sensor in 0 1; do
        printf '\x05%.0s' $(seq 20) |
            dd of="$flash" bs=1 seek=$((12 + 0x14019 + 33 * sensor)) conv=notrunc status=none
    done
    framesim_start --frame "$frames/$frame.frame"
    run_corvane "$(printf '%s\n' 'expect Device is detected.' 'click Adjust Signal' \
        'expect Signal adjusted.' 'expect Disconnect' 'key Escape')"
    truth=$(framesim_ask band)
    framesim_stop
    expect_bands_near_truth "$truth"
    for sensor in 0 1; do
        expect_flash "column range of sensor $sensor" "$(window_block $sensor)" "00 00 7f 02"
        expect_flash "sensor $sensor after the adjustment" "$(sensor_fields $sensor)" \
            "${described[$sensor]}"
    done
done
flash=$work/flash.bin

echo "== the language box switches the texts and rewrites byte 0 of Corvane.bat"
printf '[LanguageType_0]\nname=First\n[LanguageType_1]\nname=Second\n1=Signal-2\n' \
    >"$data/language.lang"
printf '\x00\x42\x03\x04\x05\x06\x07\x08\x09\x0a' >"$data/Corvane.bat"
framesim_start
run_corvane "$(printf '%s\n' 'expect Adjust Signal' 'set LanguageBox 1' 'expect Signal-2' \
    'key Escape')"
[ "$(od -An -tx1 "$data/Corvane.bat" | tr -d ' \n')" = "0142030405060708090a" ] ||
    fail "Corvane.bat: $(od -An -tx1 "$data/Corvane.bat")"
rm "$data/language.lang" "$data/Corvane.bat"

echo "== -setsingle adjusts with no user action and shows the success text"
run_corvane "$(printf '%s\n' 'expect Signal adjusted.' 'click OK')" -setsingle
framesim_stop
expect_flash "Left sensor after -setsingle" "$(sensor_fields 0)" "$factory_left"
echo "signal end to end: ok"
