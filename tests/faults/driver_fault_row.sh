#!/usr/bin/env bash
# One driver row of the fault matrix: the real zarnicdriver on a private X display and session
# bus against its own framesim daemon, the frame lost while it works. The driver sends the
# frame no requests (it opens it and reads its input reports), so only the frame's loss reaches
# it: the other faults have no request to strike at.
# Arguments: framesim, stand-in library, zarnicdriver, xkeygrab, job, fault, step, expected.
#   job       driver     the device thread: the frame lost while the driver holds it open
#             driverkey  the key thread: the frame lost while an edge key is held down
#   fault     unplug (the frame stays out) or replug (it comes back)
#   step      open: once the driver has the frame open
#   expected  absent     the driver broadcasts the frame's absence and keeps running
#             present    absent, then present again, and an edge key is typed again
# Every row ends with SIGTERM, which the driver must end with 0 and no sanitizer report; the
# configuration record is never changed.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
driver_bin=$(realpath "$3")
xkeygrab=$(realpath "$4")
source "$here/../lib/framesim_env.sh"
source "$here/../lib/record_env.sh"
source "$here/../lib/driver_session.sh"
source "$here/../lib/x_session.sh"
source "$here/../lib/driver_watch.sh"
framesim_setup "$(realpath "$1")" "$(realpath "$2")"
job=$5 fault=$6 step=$7 expected=$8
row="$job $fault $step"
started=$(date +%s.%N)
pids=()
trap end_driver_test EXIT

session_start
unset QT_QPA_PLATFORM
x_start
framesim_start --traffic "$work/traffic.log" 2>"$work/framesim.log"
framesim_stop
record_bytes >"$work/before"
framesim_start --traffic "$work/traffic.log" 2>"$work/framesim.log"
watch_driver_signals
pids+=("$signal_watch_pid")
"$xkeygrab" grab F13 >"$work/keys.log" 2>&1 &
pids+=($!)
wait_for grep -qx ready "$work/keys.log"
FRAMESIM_SOCKET=$socket LD_PRELOAD=$preload "$driver_bin" >"$work/driver.out" 2>"$work/driver.err" &
driver=$!
pids+=("$driver")
wait_for last_presence_is 1
wait_for status_is "open handles" 1

typed() { grep -cx F13 "$work/keys.log" || true; }
typed_beyond() { [ "$(typed)" -gt "$1" ]; }
# An edge key typed as its shortcut: Ctrl+Shift+F13 reaches the client that grabs it.
type_key() {
    local before
    before=$(typed)
    framesim_ctl keyreport 1 1 1 0
    wait_for typed_beyond "$before"
    framesim_ctl keyreport 0 0 0 0
}
type_key
[ "$job" = driver ] || framesim_ctl keyreport 0 0 0 1 # a key held down on the border

unplug_frame
[ "$fault" != replug ] || plug_frame
case $expected in
absent) last_presence_is 2 || fail "[$row] presence: $(presence | paste -sd ' ')" ;;
present) type_key ;;
*) fail "[$row] unknown outcome" ;;
esac

kill -TERM "$driver"
rc=0
wait "$driver" || rc=$?
[ $rc -eq 0 ] || fail "[$row] exit $rc after SIGTERM: $(tail -3 "$work/driver.err")"
! grep -q "ERROR: AddressSanitizer\|runtime error\|ThreadSanitizer" "$work/driver.err" ||
    fail "[$row] sanitizer report: $(grep -m3 "Sanitizer\|runtime error" "$work/driver.err")"
framesim_stop
record_bytes >"$work/after"
cmp -s "$work/before" "$work/after" || fail "[$row] the record changed"
seconds=$(awk -v s="$started" -v e="$(date +%s.%N)" 'BEGIN {printf "%.1f", e - s}')
printf '%-12s %-11s %-7s %-7s %-11s %5s s\n' "$job" "$fault" "$step" "$expected" "unchanged" \
    "$seconds"
