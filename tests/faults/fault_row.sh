#!/usr/bin/env bash
# One row of the fault matrix: a job of the real corvane against its own framesim daemon (and
# its own X display when the job shows targets), with one fault striking at one request of the
# job. The row holds when the program ends within its deadline with no sanitizer report (exit 0,
# or 1 from a launcher whose job could not store), the user is shown what the row expects, and
# the configuration record changed only in the blocks the job owns, or, where the frame lost it,
# is untagged with the record as it was in the newest backup file.
# Arguments: framesim, stand-in library, corvane, fixtures folder, job, fault, step, expected.
#   step      CODE:N, the N-th request with command code CODE (decimal) from the job's start
#   expected  ok        the job's success; only the job's own blocks may change
#             failed    the job's failure message in its window; the record as it was
#             lost      the launcher's word that the frame was disconnected; the record as it was
#             kept      the store's failure, the frame keeping its settings; the record as it was
#             backup    the store's failure naming the backup: the record without its tag, and
#                       the newest backup file holds the record as it was
#             unstored  kept or backup, whichever the fault's timing gives
#             settled   whichever of the store's outcomes the user is shown: ok, kept, backup
#                       (or for the system settings sysfailed), each held to what it says
#             sysfailed the system settings' failure; the configuration record as it was
#             gone      lost, or no message at all, whichever comes first: the window closes on
#                       its own failure while the launcher may already have missed the frame
#             norecord  the job's refusal for a frame without a valid record (a record that
#                       could not be read is taken for none); the record as it was
#             either    ok or gone: a frame back quickly may be taken up again before the
#                       launcher misses it
#             unconfirmed  a failure (the job's, the store's or the frame's loss), while the frame
#                       may hold the store: the fault struck after the last write
#             blind     the key job stored its keys and shows the key test, which sees no key
#                       touched (the frame was left in the tool's work mode); Escape ends it
# Prints one line: the row, what it showed, what the record did, how long it took.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
source "$here/../lib/framesim_env.sh"
source "$here/../lib/finger_robot.sh"
source "$here/../lib/record_env.sh"
framesim_setup "$1" "$2"
corvane_setup "$3"
fixtures=$4 job=$5 fault=$6 step=$7 expected=$8
row="$job $fault $step"
# FAULT_ROW_KEEP=1 keeps the row's folder for a look after a failure.
trap 'corvane_kill; framesim_stop; xvfb_stop; [ -n "${FAULT_ROW_KEEP:-}" ] || rm -rf "$work"' EXIT
started=$(date +%s.%N)

# Every failure, also one of the fixtures' waits, names the row.
fail() {
    echo "FAIL: [$row] $*" >&2
    exit 1
}
row_fail() {
    fail "$@"
}

# The record's blocks by offset (first-last): the tag, each sensor's signal values, columns,
# the window rows between them and band rows, the camera model and screen size, the lens
# table, the edge-key block.
# Adjust Signal owns every sensor block: a successful adjustment also opens the columns to the
# full image width.
signal_blocks="0-77"
boundary_blocks="12-15 45-48"
calibration_blocks="78-525 1742-1935"
key_blocks="526-1741"

# What a store that kept the frame's record says.
kept_text="The settings could not be stored in the frame. The frame keeps its previous settings."

# What each job shows on success and on failure in its window (only Adjust Signal and the
# update say either there), and the record blocks it owns.
success="" failure=""
case $job in
signal)
    success="Signal adjusted."
    failure="The signal adjustment failed, please adjust again."
    owned=$signal_blocks
    ;;
update)
    success="Update complete."
    failure="Update failed, please update again."
    owned=""
    ;;
boundary) owned=$boundary_blocks ;;
calibration) owned=$calibration_blocks ;;
# The key test stores nothing; its run stores the keys first.
key | keytest) owned=$key_blocks ;;
sysset) owned="" ;;
*) row_fail "unknown job" ;;
esac
# The system settings record (outside the configuration record) as -sysset stores Mac.
mac_settings="46 49 43 41 05 00 01 00 04 00 0a 00 00 00 f0 00 00 00 06 00 00 00 00 00 00 00"

# Whether the job told the user it succeeded.
saved_text="The settings were saved in the frame."
lost_text="The frame was disconnected. Plug it in again and run the job again."
sysfailed_text="The system settings could not be stored in the frame."
stopped_text="The frame stopped answering, so the job was stopped; nothing was stored in the frame. Run the job again."

succeeded() {
    case $job in
    # The script waited for the success text, or for either text, and a failed store adds a box.
    signal) [ "$expected" = ok ] || { [ "$expected" = settled ] && ! grep -q '^message: ' <<<"$out"; } ;;
    update) grep -qx "singletool 11" "$work/stderr" ;;
    boundary) ! grep -qx "singletool 15" "$work/stderr" &&
        [ "$(grep '^message: ' <<<"$out")" = "message: $saved_text" ] ;;
    calibration) ! grep -qx "singletool 15" "$work/stderr" &&
        [ "$(grep '^message: ' <<<"$out")" = "message: Calibration complete. $saved_text" ] ;;
    key) grep -qx "sent: 12" <<<"$out" ;;
    keytest) grep -qx "sent: 12" <<<"$out" && grep -qx "key: right 3" <<<"$out" ;;
    sysset) [ "$(flash_bytes $((0x18000)) 26)" = "$mac_settings" ] ;;
    esac
}

# The fault as the daemon's "at" command arms it, counted from the job's first request.
code=${step%%:*} nth=${step#*:}
case $fault in
unplug | replug) arm="at $code $nth unplug" ;;
wrong-echo) arm="at $code $nth fault wrong-echo 1" ;;
refuse) arm="at $code $nth fault refuse 1" ;;
refuse-all) arm="at $code $nth fault refuse 1000" ;;
refuse-3 | refuse-10) arm="at $code $nth fault refuse ${fault#refuse-}" ;;
# Every request refused for 12 s, beyond the store's budget for the new record: cleared below.
refuse-20s) arm="at $code $nth fault refuse 100000" ;;
fail-read) arm="at $code $nth fault fail-read 21" ;;
fail-write) arm="at $code $nth fault fail-write 21" ;;
latency) arm="at $code $nth fault latency 3500" ;;  # until it is cleared, below
*) row_fail "unknown fault" ;;
esac

# The key jobs measure keys with the camera model of a calibrated frame.
case $job in
key | keytest) cp "$fixtures/calibrated.bin" "$flash" ;;
*) cp "$fixtures/factory.bin" "$flash" ;;
esac
record_bytes >"$work/before"

case $job in
calibration | boundary | key | keytest) xvfb_start 1920 1080 ;;
esac
framesim_start --traffic "$work/traffic.log" 2>"$work/framesim.log"
framesim_ctl $arm

# A frame pulled out is plugged back in once it is gone, while the job still runs; a stalled
# frame answers again after 4 s of its stall, beyond the 3 s the link waits for an answer.
replugger=
if [ "$fault" = replug ]; then
    (
        until framesim_ask status 2>/dev/null | grep -q '^present: no'; do sleep 0.05; done
        framesim_ctl plug
    ) &
    replugger=$!
elif [ "$fault" = refuse-20s ]; then
    (
        until framesim_ask status 2>/dev/null | grep -q 'refuse [1-9]'; do sleep 0.05; done
        sleep 12
        framesim_ctl fault clear
    ) &
    replugger=$!
elif [ "$fault" = latency ]; then
    (
        until framesim_ask status 2>/dev/null | grep -q 'latency 3500 ms'; do sleep 0.05; done
        sleep 4
        framesim_ctl fault latency 0
    ) &
    replugger=$!
fi

# The text the window is to show; the script waits for it.
case $expected in
ok) window_text="expect $success" ;;
lost) window_text="" ;;
settled) window_text="expect $success || $failure" ;;
*) window_text="expect $failure" ;;
esac
case $job in
signal)
    start_corvane "$(printf '%s\n' 'expect Device is detected.' 'click Adjust Signal' \
        'accept-messages' "$window_text" 'key Escape')"
    ;;
sysset)
    start_corvane "$(printf '%s\n' 'accept-messages' 'click Mac' 'click OK')" -sysset
    ;;
update)
    # A failed update leaves the frame waiting for its firmware, and the window open until it
    # has it: once the failure shows, the fault is cleared (the frame plugged back in) and the
    # user updates again.
    if [ "$expected" != failed ]; then
        again=""
    else
        again=$(printf '%s\n' "grab UpdateWin $work/failed.png" "wait-file $work/go" \
            'click Update' 'expect Update complete.')
    fi
    start_corvane "$(printf '%s\n' 'accept-messages' 'click Select file' \
        "choose-file $fixtures/firmware.bin" 'click Update' "$window_text" "$again")" \
        -update
    if [ "$expected" = failed ]; then
        wait_until "the failure shown" test -e "$work/failed.png"
        framesim_ctl fault clear
        framesim_ctl plug || true
        if [ "$fault" = latency ]; then
            # The stall left the link dead while the frame is still listed: the launcher takes
            # the frame up again only after more failed transfers, so the user pulls the cable
            # and the launcher ends saying the frame is gone.
            framesim_ctl unplug
        fi
        touch "$work/go"
    fi
    ;;
boundary)
    start_corvane "accept-messages" -setaxis
    finger_robot "$work/stdout" "$corvane_pid"
    ;;
calibration)
    start_corvane "accept-messages" -16adjust
    finger_robot "$work/stdout" "$corvane_pid"
    ;;
key | keytest)
    # The default frame's keys: left groups of 6 and 2, right one group of 8.
    printf '%b' '\x00\x00\x02\x01\x06\x02\x00\x08\x00\x00' >"$data/Corvane.bat"
    start_corvane "$(printf '%s\n' 'accept-messages' "wait-file $work/go" 'key Escape')" -key
    # The nine key corners, then the key test shows a key touched on the border.
    report_has() { grep -qx "$1" "$work/stdout" || ! kill -0 "$corvane_pid" 2>/dev/null; }
    finger_robot "$work/stdout" "$corvane_pid" 9
    wait_until "the key test or the end" report_has "key test"
    if [ "$expected" != blind ] && kill -0 "$corvane_pid" 2>/dev/null; then
        framesim_ctl key right 3 0
        wait_until "the key shown or the end" report_has "key: right 3"
        framesim_ctl release || true
    fi
    touch "$work/go"
    ;;
esac
rc=0
wait "$corvane_pid" || rc=$?
corvane_pid=
[ -z "$replugger" ] || { kill "$replugger" 2>/dev/null || true; wait "$replugger" 2>/dev/null || true; }
out=$(cat "$work/stdout")
framesim_stop
record_bytes >"$work/after"
seconds=$(awk -v s="$started" -v e="$(date +%s.%N)" 'BEGIN {printf "%.1f", e - s}')

[ $rc -ne 124 ] || row_fail "hung: ended by its deadline after $seconds s"
# A launcher whose job could not store says so with its exit status.
store_failure=
if grep -q '^message: The settings could not be stored\|^message: The system settings could not be stored' \
    "$work/stdout"; then
    store_failure=1
fi
if [ -n "$store_failure" ] && [ "$job" != signal ]; then
    [ $rc -eq 1 ] || row_fail "exit $rc after a failed store: $(tail -3 "$work/stderr")"
else
    [ $rc -eq 0 ] || row_fail "exit $rc: $(tail -3 "$work/stderr")"
fi
! grep -q "ERROR: AddressSanitizer\|runtime error\|ThreadSanitizer" "$work/stderr" ||
    row_fail "sanitizer report: $(grep -m3 "Sanitizer\|runtime error" "$work/stderr")"

# What the user was shown: a message box is in the report; a window's text was waited for by
# the script itself (it ends with code 3 when the text does not come).
messages=$(grep '^message: ' <<<"$out" | paste -sd '|' || true)
either_failed=
if [ "$expected" = either ] && succeeded; then
    expected=ok
fi
if [ "$expected" = either ]; then
    expected=gone either_failed=1
fi
if [ "$expected" = settled ]; then
    if succeeded; then
        expected=ok
    elif grep -qx "message: $kept_text" <<<"$out"; then
        expected=kept
    elif grep -q "^message: .*could not be put back" <<<"$out"; then
        expected=backup
    elif grep -qx "message: $sysfailed_text" <<<"$out"; then
        expected=sysfailed
    else
        row_fail "no outcome shown: $messages"
    fi
fi
if [ "$expected" = blind ]; then
    grep -qx "key test" <<<"$out" && grep -qx "sent: 12" <<<"$out" ||
        row_fail "no key test ended with code 12: $(tr '\n' '|' <<<"$out")"
    expected=ok
fi
if [ "$expected" = ok ]; then
    succeeded || row_fail "no success shown: $(tr '\n' '|' <<<"$out")"
else
    # After a failed update the user updated again; what counts is the failure before it.
    [ "$job" = update ] || ! succeeded || row_fail "success shown over a failure: $(tr '\n' '|' <<<"$out")"
    case $expected in
    lost) grep -qx "message: $lost_text" <<<"$out" || row_fail "no loss shown: $messages" ;;
    unstored)
        if grep -q "^message: $kept_text" <<<"$out"; then expected=kept; else expected=backup; fi
        ;;
    sysfailed)
        grep -qx "message: $sysfailed_text" <<<"$out" || row_fail "no failed store shown: $messages"
        ;;
    unconfirmed) [ -n "$messages" ] || [ "$job" = signal ] || row_fail "no failure shown" ;;
    esac
    case $expected in
    kept) grep -qx "message: $kept_text" <<<"$out" || row_fail "no kept record shown: $messages" ;;
    backup)
        grep -q "^message: .*could not be put back.*backups/record-" <<<"$out" ||
            row_fail "no lost record with its backup shown: $messages"
        ;;
    norecord)
        [ "$messages" = "message: No valid calibration parameters, please adjust the signal and calibration" ] ||
            row_fail "messages: $messages"
        ;;
    gone)
        # The launcher says the frame went; a store it cut short says what became of the
        # frame's settings.
        # A key test the frame left ends a key calibration that was stored before.
        others=$(grep '^message: ' <<<"$out" | grep -v -x -F -e "message: $lost_text" \
            -e "message: $kept_text" -e "message: $sysfailed_text" -e "message: $stopped_text" \
            -e "message: Key calibration complete. $saved_text" || true)
        [ -z "$others" ] || row_fail "messages: $messages"
        ;;
    esac
fi

# What the record did: only the job's blocks may change; a record the frame lost has no tag and
# is in the newest backup as it was.
tag=$(head -4 "$work/after" | paste -sd ' ')
changed=$(changed_ranges "$work/before" "$work/after")
if [ "$expected" = backup ]; then
    [ "$tag" != "46 49 43 41" ] || row_fail "a cut store still passes for valid"
    newest=$(ls -t "$data"/backups/record-*.bin 2>/dev/null | head -1)
    [ -n "$newest" ] || row_fail "no backup written"
    od -An -v -tx1 -w1 -j 24 -N $record_size "$newest" | tr -d ' ' | cmp -s - "$work/before" ||
        row_fail "the backup does not hold the record as it was"
    record="in backup"
else
    for range in $changed; do
        first=${range%-*} last=${range#*-} inside=
        for block in $owned; do
            if [ "$first" -ge "${block%-*}" ] && [ "$last" -le "${block#*-}" ]; then inside=1; fi
        done
        [ -n "$inside" ] || row_fail "bytes $range of the record changed (tag $tag)"
    done
    # The key test fails after the keys were stored.
    # A frame back quickly may take a second store attempt the job then does not confirm.
    if [ "$expected" != ok ] && [ "$expected" != unconfirmed ] && [ "$job" != keytest ] &&
        [ -z "$either_failed" ] && [ -n "$changed" ]; then
        row_fail "the record changed at $changed over a failure"
    fi
    # A store the job calls done is in the frame, tagged.
    case $job in
    signal | boundary | calibration | key)
        if [ "$expected" = ok ] && { [ -z "$changed" ] || [ "$tag" != "46 49 43 41" ]; }; then
            row_fail "success shown, but the record holds no store (tag $tag)"
        fi
        ;;
    esac
    record=$([ -n "$changed" ] && echo "own blocks" || echo "unchanged")
fi
printf '%-12s %-11s %-7s %-7s %-11s %5s s\n' "$job" "$fault" "$step" "$expected" "$record" \
    "$seconds"
