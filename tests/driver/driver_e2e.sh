#!/usr/bin/env bash
# The real zarnicdriver in its own processes on a private session bus: one driver per session,
# a killed driver that does not block the next, the end on SIGTERM, and the start-up language
# reaching the real setting tool beside the driver.
# Arguments: zarnicdriver binary, corvane binary.
set -euo pipefail
driver_bin=$(realpath "$1")
corvane_bin=$(realpath "$2")
source_dir=$(cd "$(dirname "$0")/../.." && pwd)
bus_name=org.lodrin.ZarnicDriver

work=$(mktemp -d)
source "$(dirname "$0")/../lib/driver_session.sh"
running=()
trap 'end_session "${running[@]}"' EXIT

fail() {
    echo "FAIL: $*" >&2
    exit 1
}

session_start
export QT_QPA_PLATFORM=offscreen ZARNICDRIVER_UI_REPORT=1
# An English desktop: the first start's choice of language does not follow the caller's.
unset LC_ALL LC_MESSAGES
export LANG=en_US.UTF-8
export LSAN_OPTIONS=suppressions=$source_dir/tests/lsan.supp
export TSAN_OPTIONS=suppressions=$source_dir/tests/tsan.supp
# Full allocation stacks under AddressSanitizer: the suppressions name frames inside Qt.
export ASAN_OPTIONS=${ASAN_OPTIONS:+$ASAN_OPTIONS:}fast_unwind_on_malloc=0


bus_call() {
    dbus-send --session --print-reply=literal --dest=org.freedesktop.DBus / \
        "org.freedesktop.DBus.$1" "string:$bus_name" 2>/dev/null
}
name_owned() { [ "$(bus_call NameHasOwner | tr -d ' ')" = "true" ]; }
name_free() { ! name_owned; }
owner_is() { [ "$(bus_call GetConnectionUnixProcessID | awk '{print $2}')" = "$1" ]; }

# The driver and the setting tool share one program folder whose name a shell would misread;
# a decoy "corvane" on PATH must not be the one started.
program="$work/program dir \$(touch $work/injected); 'x"
mkdir -p "$program" "$work/path"
cp "$driver_bin" "$program/zarnicdriver"
ln -s "$corvane_bin" "$program/corvane"
sed 's/^LanguageSelect=0$/LanguageSelect=1/' "$source_dir/driver/resources/ZarnicDriver_language.ini" \
    >"$program/ZarnicDriver_language.ini"
printf '#!/bin/sh\ntouch "%s"\n' "$work/decoy-ran" >"$work/path/corvane"
chmod +x "$work/path/corvane"
export PATH=$work/path:$PATH
driver=$program/zarnicdriver

corvane_data=$XDG_DATA_HOME/Corvane
mkdir -p "$corvane_data"
# The tool's Chinese (its language 1) chosen before; the driver's language 1 is English, the
# tool's language 0.
printf '\x01\x42\x03\x04\x05\x06\x07\x08\x09\x0a' >"$corvane_data/Corvane.bat"
language_byte_is() { [ "$(od -An -tx1 -N1 "$corvane_data/Corvane.bat" | tr -d ' ')" = "$1" ]; }
driver_file=$XDG_DATA_HOME/Lodrin/ZarnicDriver_language.ini

echo "== first start: marks itself and passes its English to the setting tool beside it"
"$driver" >"$work/first.out" 2>"$work/first.err" &
first=$!
running+=("$first")
wait_for owner_is "$first"
wait_for language_byte_is 00
[ "$(od -An -tx1 "$corvane_data/Corvane.bat" | tr -d ' \n')" = "0042030405060708090a" ] ||
    fail "Corvane.bat: $(od -An -tx1 "$corvane_data/Corvane.bat")"
[ ! -e "$work/decoy-ran" ] || fail "the corvane on PATH was started, not the one beside the driver"
[ ! -e "$work/injected" ] || fail "a shell read the program folder's name"
wait_for grep -qx 'ToolLanguagePassed=0' "$driver_file"
grep -v '^ToolLanguagePassed=' "$driver_file" | cmp -s "$program/ZarnicDriver_language.ini" - ||
    fail "the shipped language file was not copied into the data folder"
[ ! -s "$work/first.out" ] || fail "first start showed: $(cat "$work/first.out")"

echo "== second start: the notice, then it ends; the first keeps running; the tool's own choice stays"
printf '\x01' | dd of="$corvane_data/Corvane.bat" bs=1 conv=notrunc status=none
out=$(timeout 60 "$driver" 2>"$work/second.err") || fail "second start: exit $? $(tail -3 "$work/second.err")"
[ "$out" = 'dialog: CMYDialogAbout "Whiteboard driver" The whiteboard driver is running!' ] ||
    fail "second start showed: $out"
kill -0 "$first" || fail "the first driver ended"
owner_is "$first" || fail "the first driver lost its mark"
sleep 1
language_byte_is 01 || fail "a second start reset the language chosen in the tool"

echo "== a second start with the runtime folder unset or elsewhere is refused all the same"
for runtime in unset "$work/elsewhere"; do
    mkdir -p "$work/elsewhere" && chmod 700 "$work/elsewhere"
    if [ "$runtime" = unset ]; then
        out=$(env -u XDG_RUNTIME_DIR timeout 60 "$driver" 2>"$work/second.err") || fail "exit $?"
    else
        out=$(XDG_RUNTIME_DIR=$runtime timeout 60 "$driver" 2>"$work/second.err") || fail "exit $?"
    fi
    [ "$out" = 'dialog: CMYDialogAbout "Whiteboard driver" The whiteboard driver is running!' ] ||
        fail "second start with the runtime folder $runtime showed: $out"
done
owner_is "$first" || fail "the first driver lost its mark"

echo "== a listener that follows the driver's name hears its presence"
timeout 3 gdbus monitor --session --dest "$bus_name" >"$work/monitor.out" 2>&1 || true
grep -q "org.lodrin.ZarnicDriver.UWM_ZEZIRUDAV (0, 2)" "$work/monitor.out" ||
    fail "no presence signal from the name's owner: $(head -5 "$work/monitor.out")"

# The driver's language changed since (to Chinese, as its tray would have stored it): the next
# start passes it on, as the tool's Chinese.
printf '\x00' | dd of="$corvane_data/Corvane.bat" bs=1 conv=notrunc status=none
sed -i 's/^LanguageSelect=1$/LanguageSelect=0/' "$driver_file"

echo "== a driver killed with SIGKILL does not block the next start, which passes its new language"
kill -9 "$first"
wait "$first" 2>/dev/null || true
"$driver" >"$work/third.out" 2>"$work/third.err" &
third=$!
running+=("$third")
wait_for owner_is "$third"
wait_for language_byte_is 01
[ ! -s "$work/third.out" ] || fail "third start showed: $(cat "$work/third.out")"

echo "== SIGTERM ends the driver cleanly and gives its mark back"
kill -TERM "$third"
rc=0
wait "$third" || rc=$?
[ $rc -eq 0 ] || fail "exit $rc after SIGTERM: $(tail -3 "$work/third.err")"
wait_for name_free

echo "== another process holds the claim but has no window yet: the running message"
exec 9>"$XDG_RUNTIME_DIR/zarnicdriver.lock"
flock -n 9 || fail "could not take the lock"
out=$(timeout 60 "$driver" 2>"$work/fourth.err") || fail "fourth start: exit $?"
exec 9>&-
[ "$out" = 'message: "白板驱动" 白板驱动正在运行！' ] ||
    fail "fourth start showed: $out"
name_free || fail "a refused start marked itself"
echo "== SIGTERM while the box of the missing language file shows ends the driver there"
bare=$work/bare
mkdir -p "$bare" "$work/bare-data"
cp "$driver_bin" "$bare/zarnicdriver"
XDG_DATA_HOME=$work/bare-data ZARNICDRIVER_UI_REPORT= "$bare/zarnicdriver" 2>"$work/bare.err" &
bare_driver=$!
running+=("$bare_driver")
wait_for test -d "$work/bare-data/Lodrin"
sleep 1
kill -TERM "$bare_driver"
for _ in $(seq 200); do
    kill -0 "$bare_driver" 2>/dev/null || break
    sleep 0.05
done
kill -0 "$bare_driver" 2>/dev/null && fail "the driver started after the box was closed by SIGTERM"
rc=0
wait "$bare_driver" || rc=$?
[ $rc -eq 0 ] || fail "exit $rc after SIGTERM during the box"
name_free || fail "the driver marked itself"
echo "zarnicdriver end to end: ok"
