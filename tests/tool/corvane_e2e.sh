#!/usr/bin/env bash
# The real corvane binary on the offscreen platform against a framesim daemon: start-up paths,
# the launcher's reports and the system settings job.
# Arguments: framesim binary, stand-in library, corvane binary.
set -euo pipefail
source "$(dirname "$0")/../lib/framesim_env.sh"
framesim_setup "$1" "$2"
corvane_setup "$3"

echo "== language-only start stores byte 0 and keeps the rest; the data folder's language file stays"
printf '[LanguageType_0]\nname=A\n[LanguageType_1]\nname=B\n[LanguageType_2]\nname=C\n' >"$data/language.lang"
printf '\x07\x42\x03\x04\x05\x06\x07\x08\x09\x0a' >"$data/Corvane.bat"
timeout 30 "$corvane" -c 2>/dev/null || fail "language-only start did not exit 0"
[ "$(od -An -tx1 "$data/Corvane.bat" | tr -d ' \n')" = "0242030405060708090a" ] ||
    fail "Corvane.bat: $(od -An -tx1 "$data/Corvane.bat")"
grep -q "name=C" "$data/language.lang" || fail "the data folder's language file was replaced"
rm "$data/language.lang" "$data/Corvane.bat"

echo "== a data folder that cannot be made: said on the debug channel, nothing written where started"
launch=$work/launch
mkdir -p "$launch"
touch "$work/not-a-folder"
set +e
(cd "$launch" && XDG_DATA_HOME=$work/not-a-folder timeout 30 "$corvane" -c 2>"$work/stderr")
rc=$?
set -e
[ $rc -ne 0 ] || fail "a language choice that could not be kept was reported as stored"
grep -q "cannot use the data folder" "$work/stderr" || fail "no message: $(cat "$work/stderr")"
[ -z "$(ls -A "$launch")" ] || fail "files were written into the launch folder: $(ls -A "$launch")"

echo "== no frame: the launcher says so and the program ends"
run_corvane "accept-message" -sysset
expect_line "message: No frame was found. Check that its USB cable is plugged in and that the frame's access rule is installed; the command frameprobe tells what it finds."
[ -f "$data/language.lang" ] || fail "the shipped language file was not copied"

echo "== update-only frame: System Set is refused with the firmware message"
framesim_start --update-only
run_corvane "accept-message" -sysset
expect_line "message: Device is detected, please update the firmware."
grep -q "SystemSetWin" <<<"$out" && fail "System Set opened on an update-only frame"
framesim_stop

echo "== ready frame: System Set stores the chosen host"
framesim_start --traffic "$work/traffic.log"
run_corvane "$(printf 'click Mac\nclick OK')" -sysset
expect_line 'shown: SystemSetWin "System Set"'
framesim_stop
record=$(flash_bytes $((0x18000)) 26)
[ "$record" = "46 49 43 41 05 00 01 00 04 00 0a 00 00 00 f0 00 00 00 06 00 00 00 00 00 00 00" ] ||
    fail "system settings record: $record"
# Command and first argument byte of every request: the read and the store each sit between
# command 5 with 0x33 and command 5 with 0x11; the store reads the record it replaces, erases,
# writes and reads back.
requests=$(awk '$3 == "in" {printf "%s ", substr($4, 3, 4)}' "$work/traffic.log")
[ "$requests" = "0533 0a00 0511 0533 0a00 0c00 0b00 0a00 0511 " ] || fail "requests: $requests"

echo "== closing System Set with the title-bar button stores nothing"
rm -f "$flash"
framesim_start
run_corvane "close SystemSetWin" -sysset
framesim_stop
record=$(flash_bytes $((0x18000)) 4)
[ "$record" = "ff ff ff ff" ] || fail "a record was stored: $record"
echo "corvane end to end: ok"
