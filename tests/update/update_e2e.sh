#!/usr/bin/env bash
# The real corvane binary on the offscreen platform against a framesim daemon: the firmware
# update through "-update" from a ready and from an update-only frame and through the full
# tool's Update button; images that are refused; a refused write and a frame unplugged in the
# middle, each followed by a run that succeeds; a restart between the header words.
# Arguments: framesim binary, stand-in library, corvane binary, make_firmware binary.
set -euo pipefail
source "$(dirname "$0")/../lib/framesim_env.sh"
framesim_setup "$1" "$2"
corvane_setup "$3"
make_firmware=$4

# 3000 and 2000 bytes: 94 pieces of the first part, then 63 of the second, so that piece 100
# lies in the second part.
image=$work/fw-2.5.300.bin
"$make_firmware" "$image" 3000 2000 2.5.300
identity="0x0205012c (2.5.300)"
choose="$(printf '%s\n' 'click Select file' "choose-file $image")"

frame_status() { "$framesim_bin" --socket "$socket" status; }
expect_frame() {
    local status
    status=$(frame_status)
    grep -qx "state: $1" <<<"$status" || fail "expected state $1: $status"
    grep -qx "identity word: $2" <<<"$status" || fail "expected identity word $2: $status"
}
# A restarting frame is gone for a while; this waits until it is back.
wait_present() {
    for _ in $(seq 200); do
        frame_status | grep -qx "present: yes" && return 0
        sleep 0.05
    done
    fail "the frame did not come back"
}
expect_report() {
    grep -qx "singletool $1" "$work/stderr" || fail "launcher did not get $1: $(tail -5 "$work/stderr")"
}
# Command code of every request to the frame, runs of the same code shown once.
request_codes() {
    awk '$3 == "in" {print substr($4, 3, 2)}' "$work/traffic.log" | uniq | tr '\n' ' '
}
# No header word was written: no command 11 at 0x11000 or above.
expect_no_header_words() {
    ! awk '$3 == "in" && substr($4, 3, 2) == "0b" {print substr($4, 9, 2)}' "$work/traffic.log" |
        grep -qE '^(1[1-9a-f])$' || fail "a header word was written"
}
file_bytes() {
    od -An -v -tx1 -j "$2" -N "$3" "$1" | tr -s ' \n' ' ' | sed 's/^ //; s/ $//'
}

echo "== images that cannot be written whole are refused before the frame is touched"
framesim_start --traffic "$work/traffic.log"
cp "$image" "$work/short.bin" && truncate -s -1 "$work/short.bin"
cp "$image" "$work/long.bin" && printf 'x' >>"$work/long.bin"
cp "$image" "$work/untagged.bin" && printf 'FIRMWARX' | dd of="$work/untagged.bin" conv=notrunc status=none
size=$(stat -c %s "$image")
wrong_size="bytes long, but its header describes $size bytes: it is cut short or has extra bytes."
# file | what the window says about it
while IFS='|' read -r bad says; do
    run_corvane "$(printf '%s\n' 'click Select file' "choose-file $work/$bad.bin" 'click Update' \
        "expect $says" 'close UpdateWin')" -update
    expect_report 15
    expect_line "message: Cancelled: nothing was stored in the frame."
done <<ROWS
short|The file is $((size - 1)) $wrong_size
long|The file is $((size + 1)) $wrong_size
untagged|The file is not a firmware image: its header lacks the FIRM WARE mark.
ROWS
codes=$(request_codes)
[ -z "$codes" ] || fail "requests sent for refused images: $codes"
expect_frame ready "0x0102000e (1.2.14)"
framesim_stop

echo "== -update with a ready frame: restart, transfer, read-back, header words, restart back"
rm -f "$flash"
framesim_start --traffic "$work/traffic.log"
run_corvane "$choose
click Update" -update
expect_report 11
[ "$(grep -c 'shown: UpdateWin' <<<"$out")" = 1 ] || fail "windows: $out"
# The version the frame runs is read first, for the outcome that names both versions.
[ "$(request_codes)" = "0a 05 16 09 0c 08 0b 0a 0b 0a 0b 0a 16 " ] || fail "requests: $(request_codes)"
expect_line "message: The firmware was updated from version 1.2.14 to version 2.5.300."
wait_present
expect_frame ready "$identity"
run_corvane "$(printf '%s\n' 'expect FW Version: 2.5.300' 'key Escape')"
framesim_stop
[ "$(flash_bytes $((0x4000)) 3000)" = "$(file_bytes "$image" 32 3000)" ] || fail "first part"
[ "$(flash_bytes 0 2000)" = "$(file_bytes "$image" 3032 2000)" ] || fail "second part"
[ "$(flash_bytes $((0x13000)) 8)" = "$(file_bytes "$image" 16 8)" ] || fail "header words"

echo "== -update with an update-only frame: no close, no Escape until it is updated"
rm -f "$flash"
framesim_start --update-only
run_corvane "$(printf '%s\n' 'close UpdateWin' 'expect Updating, please wait......' \
    'click Update' 'expect Choose a firmware file (.bin) first.' 'key Escape' \
    'expect Updating, please wait......' "$choose" 'click Update')" -update
expect_report 11
[ "$(grep -c 'shown: UpdateWin' <<<"$out")" = 1 ] || fail "windows: $out"
expect_line "message: The firmware was updated from version unknown to version 2.5.300."
wait_present
expect_frame ready "$identity"
framesim_stop

echo "== the full tool's Update button"
rm -f "$flash"
framesim_start
run_corvane "$(printf '%s\n' 'expect Device is detected.' 'click Update' "$choose" 'click Update' \
    'expect FW Version: 2.5.300' 'key Escape')"
expect_frame ready "$identity"
framesim_stop

echo "== a write refused at piece 100: stopped before the header words, then updated again"
rm -f "$flash"
framesim_start --traffic "$work/traffic.log"
framesim_ctl fault fail-write-at 100
printf '%s\n' "$choose" 'click Update' 'expect Update failed, please update again.' \
    "wait-file $work/go" 'click Update' >"$work/script.txt"
CORVANE_UI_SCRIPT=$work/script.txt with_frame timeout 90 "$corvane" -update >"$work/out" \
    2>"$work/stderr" &
tool=$!
for _ in $(seq 400); do
    grep -q ' out aa0b04' "$work/traffic.log" && break
    sleep 0.05
done
grep -q ' out aa0b04' "$work/traffic.log" || fail "the refused write never came"
expect_frame update "0xffffffff (255.255.65535)"
expect_no_header_words
touch "$work/go"
wait $tool || fail "corvane exit $?: $(tail -5 "$work/stderr")"
expect_report 11
wait_present
expect_frame ready "$identity"
framesim_stop

echo "== the frame unplugged at piece 100: the launcher ends, the next run updates it"
rm -f "$flash"
framesim_start --traffic "$work/traffic.log"
framesim_ctl fault unplug-at 100
run_corvane "$choose
click Update
accept-message" -update
expect_line "message: The frame was disconnected. Plug it in again and run the job again."
expect_no_header_words
framesim_ctl plug
expect_frame update "0xffffffff (255.255.65535)"
run_corvane "$choose
click Update" -update
expect_report 11
wait_present
expect_frame ready "$identity"
framesim_stop
echo "== a restart between header words: the frame comes back in its update state"
# Commands 11 of the transfer: 63 pieces of the second part, then the header words.
for write in 65 66; do
    rm -f "$flash"
    framesim_start
    framesim_ctl at 11 "$write" restart
    start_corvane "$choose
click Update
accept-messages" -update
    restarted() { frame_status | grep -qx "armed: none"; }
    wait_until "the restart at command 11 number $write" restarted
    wait_present
    expect_frame update "0xffffffff (255.255.65535)"
    corvane_kill
    wait "$corvane_pid" 2>/dev/null || true
    corvane_pid=
    framesim_stop
done
echo "update end to end: ok"
