#!/usr/bin/env bash
# The real corvane binary under Xvfb (a screen of the frame's size) against a framesim daemon,
# with the finger robot touching the edge keys that the key window marks. The frame is first
# calibrated by the tool itself (-16adjust with the robot). One case per run:
#   calibrate   -key with a layout of the default frame's keys stores key tables that match
#               where the keys are, changes no other block, turns into the key test, which shows
#               the key touched; the frame then reports its keys; Escape ends with code 12
#   refused     a hand-edited settings file (3 groups of 255 keys a side) is refused with
#               text 53 before the frame's record is touched
#   unplug      the frame unplugged during the capture: the window closes, nothing stored;
#               and unplugged during the key test: the program ends
#   fulltool    Key Calibrate in the full tool: the capture, the key test, Escape, and the
#               tool's log says the keys are calibrated
#   shots       screenshots of the key set dialog, the calibration and the key test, English
#               and Chinese, into $KEYS_SHOTS (default: the build's keys-shots folder)
# Arguments: framesim binary, stand-in library, corvane binary, case, edge-key reader.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
source "$here/../lib/framesim_env.sh"
source "$here/../lib/finger_robot.sh"
source "$here/../lib/record_env.sh"
framesim_setup "$1" "$2"
corvane_setup "$3"
case_name=$4
reader=${5:-}
trap 'corvane_kill; framesim_stop; xvfb_stop; rm -rf "$work"' EXIT

# The default frame's keys: left groups of 6 and 2, right one group of 8 (Corvane.bat bytes 2 to
# 9), and where each key physically is: left, top, right, bottom.
layout='\x00\x00\x02\x01\x06\x02\x00\x08\x00\x00'
physical_key() {
    local side=$1 n=$2
    if [ "$side" = left ]; then
        local top=$((n <= 6 ? 150 + 80 * (n - 1) : 700 + 80 * (n - 7)))
        echo "-30 $top -8 $((top + 60))"
    else
        local top=$((200 + 90 * (n - 1)))
        echo "1928 $top 1950 $((top + 60))"
    fi
}

# Key N of a side as the stopped frame's flash stores it: left, top, right, bottom.
stored_key() {
    local table=$((974 + ($1 == 0 ? 0 : 384)))
    od -An -td4 -j $((12 + record_address + table + 16 * ($2 - 1))) -N 16 "$flash" |
        tr -s ' ' | sed 's/^ //'
}
stored_total() {
    od -An -tu2 -j $((12 + record_address + 970 + 2 * $1)) -N 2 "$flash" | tr -d ' '
}

# The frame calibrated by the tool: the camera model the keys are measured with.
calibrate_frame() {
    fill_record_with_distinct_bytes
    framesim_start
    start_corvane "" -16adjust
    finger_robot "$work/stdout" "$corvane_pid"
    finish_corvane
    framesim_stop
}

report_has() {
    grep -qxF "$1" "$work/stdout"
}

# The report has line $1 more than $2 times.
report_has_more() {
    [ "$(grep -cxF "$1" "$work/stdout")" -gt "$2" ]
}

# Text N of language L in the shipped language file.
text() {
    awk -v section="[LanguageType_$1]" -v key="$2" -F '=' '
        /^\[/ {inside = $0 == section; next}
        inside && $1 == key {sub(/^[^=]*="/, ""); sub(/"$/, ""); print; exit}' \
        "$here/../../tool/resources/language.lang"
}

# Lines in the reader's output.
reader_lines() {
    [ "$(wc -l <"$work/reports")" -ge "$1" ]
}

framesim_start
framesim_stop
xvfb_start 1920 1080

case $case_name in
calibrate)
    calibrate_frame
    printf '%b' "$layout" >"$data/Corvane.bat"
    record_bytes >"$work/before"
    framesim_start --traffic "$work/traffic.log"
    start_corvane "$(printf '%s\n' "wait-file $work/go" 'key Escape')" -key
    finger_robot "$work/stdout" "$corvane_pid" 9
    wait_until "the key test" report_has "key test"
    [ "$(grep -c '^target: [0-9]' "$work/stdout")" -eq 9 ] || fail "not 9 targets: $(cat "$work/stdout")"
    echo "== the key test shows the key touched"
    for key in "right 3" "left 7" "left 1"; do
        read -r side n <<<"$key"
        released=$(grep -cxF "key: none" "$work/stdout")
        framesim_ctl key "$side" "$n" 0
        wait_until "key: $key" report_has "key: $key"
        framesim_ctl release
        wait_until "no key after $key" report_has_more "key: none" "$released"
    done
    touch "$work/go"
    finish_corvane
    report_has "sent: 12" || fail "no code 12: $(cat "$work/stdout")"
    report_has "sent: 15" || fail "no code 15"
    echo "== afterwards the frame reports its keys to a program that reads them"
    # It would end after 20 quiet seconds; it is ended once the reports are in.
    with_frame "$reader" 20000 >"$work/reports" &
    reader_pid=$!
    wait_until "the reader has the frame open" reader_lines 1
    lines=1
    for key in "right 3" "left 7" "left 1"; do
        read -r side n <<<"$key"
        framesim_ctl key "$side" "$n" 100
        lines=$((lines + 2))
        wait_until "the reports of $key" reader_lines $lines
    done
    kill "$reader_pid"
    wait "$reader_pid" || true
    reports=$(tail -n +2 "$work/reports" | paste -sd ',')
    # right 3 pressed (kind 2, code 4, type 2) and let go; left 7 (kind 1, code 3, type 1) and
    # let go; left 1 held (key bit 0) and let go.
    [ "$reports" = "2 4 2 0,0 0 0 0,1 3 1 0,0 0 0 0,0 0 0 1,0 0 0 0" ] ||
        fail "edge-key reports: $reports"
    framesim_stop
    echo "== the stored keys lie where the keys are"
    record_bytes >"$work/after"
    for range in $(changed_ranges "$work/before" "$work/after"); do
        first=${range%-*}
        last=${range#*-}
        { [ "$first" -ge 526 ] && [ "$last" -le 1741 ]; } || fail "bytes $range of the record changed"
    done
    [ "$(stored_total 0) $(stored_total 1)" = "8 8" ] || fail "key totals $(stored_total 0) $(stored_total 1)"
    worst=0
    for table in 0 1; do
        side=$([ $table = 0 ] && echo left || echo right)
        for n in 1 2 3 4 5 6 7 8; do
            read -ra want <<<"$(physical_key "$side" $n)"
            read -ra got <<<"$(stored_key $table $n)"
            for i in 0 1 2 3; do
                d=$((got[i] - want[i]))
                d=${d#-}
                [ "$d" -gt "$worst" ] && worst=$d
                [ "$d" -le 3 ] || fail "$side key $n stored as ${got[*]}, it lies at ${want[*]}"
            done
        done
    done
    echo "largest distance between a stored key edge and the key: $worst px"
    ;;
refused)
    printf '\x00\x00\x03\x03\xff\xff\xff\xff\xff\xff' >"$data/Corvane.bat"
    record_bytes >"$work/before"
    framesim_start --traffic "$work/traffic.log"
    run_corvane "accept-message" -key
    expect_line "message: No shortcut key, please confirm the configuration!"
    grep -q "KeyCalibrationWin" <<<"$out" && fail "the key window opened"
    framesim_stop
    record_bytes >"$work/after"
    cmp -s "$work/before" "$work/after" || fail "the record changed"
    req=$(requests)
    [[ $req =~ ^0533\ (0a[0-9a-f]{2}\ ){61}0511\ $ ]] || fail "requests: $req"
    ;;
unplug)
    calibrate_frame
    printf '%b' "$layout" >"$data/Corvane.bat"
    record_bytes >"$work/before"
    framesim_start
    start_corvane "accept-messages" -key
    finger_robot "$work/stdout" "$corvane_pid" 2
    framesim_ctl unplug
    finish_corvane
    framesim_stop
    record_bytes >"$work/after"
    cmp -s "$work/before" "$work/after" || fail "the record changed"
    grep -q "ERROR: AddressSanitizer\|runtime error" "$work/stderr" && fail "$(cat "$work/stderr")"
    echo "== unplugged during the key test"
    framesim_start
    start_corvane "accept-messages" -key
    finger_robot "$work/stdout" "$corvane_pid" 9
    wait_until "the key test" report_has "key test"
    framesim_ctl unplug
    # The keys are stored: whichever sees the loss first, the monitor or the test worker, the
    # program ends.
    finish_corvane
    grep -q "ERROR: AddressSanitizer\|runtime error" "$work/stderr" && fail "$(cat "$work/stderr")"
    framesim_stop
    ;;
fulltool)
    calibrate_frame
    printf '%b' "$layout" >"$data/Corvane.bat"
    framesim_start
    start_corvane "$(printf '%s\n' 'expect Device is detected.' 'click Key Calibrate' \
        "wait-file $work/go" 'key Escape' 'expect Key calibration complete.' 'key Escape')"
    finger_robot "$work/stdout" "$corvane_pid" 9
    wait_until "the key test" report_has "key test"
    touch "$work/go"
    finish_corvane
    report_has "sent: 12" || fail "no code 12: $(cat "$work/stdout")"
    framesim_stop
    [ "$(stored_total 0) $(stored_total 1)" = "8 8" ] || fail "key totals $(stored_total 0) $(stored_total 1)"
    ;;
shots)
    # Not among the CTest cases: pictures for people to look at.
    shots=${KEYS_SHOTS:-$PWD/keys-shots}
    mkdir -p "$shots"
    calibrate_frame
    for language in 0 1; do
        # Byte 0 of the settings file: the language (0 English, 1 Chinese).
        printf '%b' "\\x0$language${layout:4}" >"$data/Corvane.bat"
        framesim_start
        rm -f "$work/go"
        start_corvane "$(printf '%s\n' "wait-file $work/go" 'key Escape')" -key
        wait_until "the first target" grep -q '^target: 0' "$work/stdout"
        sleep 0.5 # the picture is painted after the report
        import -window root "$shots/key-calibration-$language.png"
        finger_robot "$work/stdout" "$corvane_pid" 9
        wait_until "the key test" report_has "key test"
        framesim_ctl key right 3 0
        wait_until "key: right 3" report_has "key: right 3"
        sleep 0.5
        import -window root "$shots/key-test-$language.png"
        framesim_ctl release
        touch "$work/go"
        finish_corvane
        start_corvane "$(printf '%s\n' "expect $(text "$language" 17)" 'key F1' 'type probe481' \
            "click $(text "$language" 18)" "click $(text "$language" 54)" "wait-file $work/set" \
            "click $(text "$language" 19)" 'key Escape')"
        wait_until "the key set dialog" grep -q '^shown: SetWin' "$work/stdout"
        sleep 0.5
        import -window root "$shots/key-set-$language.png"
        touch "$work/set"
        finish_corvane
        rm -f "$work/set"
        framesim_stop
    done
    echo "pictures in $shots"
    ;;
*)
    fail "unknown case $case_name"
    ;;
esac
echo "keys end to end ($case_name): ok"
