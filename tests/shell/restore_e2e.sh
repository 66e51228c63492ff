#!/usr/bin/env bash
# The real corvane binary against a framesim daemon: a record that a cut store left torn is put
# back from its backup, byte for byte. One case per run:
#   offer     a 16-point calibration whose store is cut by pulling the frame out at the third
#             record write; the next -16adjust offers the restore, and Yes puts back the record
#             the frame held before the calibration
#   service   the full tool's service layout: Save Backup, the record then destroyed in the
#             frame's flash, Restore Backup of that file puts it back; a file that is not a
#             backup is refused
# Arguments: framesim binary, stand-in library, corvane binary, case.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
source "$here/../lib/framesim_env.sh"
source "$here/../lib/finger_robot.sh"
source "$here/../lib/record_env.sh"
framesim_setup "$1" "$2"
corvane_setup "$3"
case_name=$4
trap 'corvane_kill; framesim_stop; xvfb_stop; rm -rf "$work"' EXIT

readonly restored="message: The frame's settings were restored."
gone() { framesim_ask status | grep -q '^present: no'; }
backups() { find "$data/backups" -name 'record-*.bin' 2>/dev/null | sort; }
expect_torn() {
    [ "$(flash_bytes "$record_address" 32)" = "$(printf 'ff %.0s' $(seq 31))ff" ] ||
        fail "the record is not torn: $(flash_bytes "$record_address" 8)"
}

# A first start writes the factory flash; every byte of the record is then told apart.
framesim_start
framesim_stop
fill_record_with_distinct_bytes
record_bytes >"$work/before"

case $case_name in
offer)
    xvfb_start 1920 1080
    echo "== a 16-point calibration whose store is cut at the third record write"
    framesim_start
    framesim_ctl at 11 3 unplug
    start_corvane "accept-messages" -16adjust
    finger_robot "$work/stdout" "$corvane_pid" &
    robot=$!
    wait_until "the frame to be pulled out" gone
    # The launcher may end with a failure status for the store it could not finish.
    rc=0
    wait "$corvane_pid" || rc=$?
    corvane_pid=
    [ "$rc" -le 1 ] || fail "exit $rc after the cut store: $(tail -5 "$work/stderr")"
    wait "$robot" || true
    framesim_ctl plug
    framesim_stop
    expect_torn
    [ "$(backups | wc -l)" -eq 1 ] || fail "backups: $(backups)"

    echo "== the next -16adjust offers the restore; Yes puts the old record back"
    framesim_start --traffic "$work/traffic.log"
    start_corvane "$(printf '%s\n' 'answer Yes' 'accept-message' "wait-file $work/go" \
        'key Escape')" -16adjust
    calibration_shown() { grep -q '^shown: CalibrationWin' "$work/stdout"; }
    wait_until "the calibration window after the restore" calibration_shown
    touch "$work/go"
    finish_corvane
    framesim_stop
    grep -q "^message: The frame's settings were not stored completely. Restore the settings saved on .*?$" \
        <<<"$out" || fail "no restore offer: $out"
    expect_line "$restored"
    # Restored, and only then the job's window.
    restored_at=$(grep -n -xF "$restored" <<<"$out" | cut -d: -f1)
    window_at=$(grep -n '^shown: CalibrationWin' <<<"$out" | cut -d: -f1)
    [ "$restored_at" -lt "$window_at" ] || fail "the job opened before the restore ended: $out"
    record_bytes >"$work/after"
    cmp -s "$work/before" "$work/after" ||
        fail "the restored record differs: $(changed_ranges "$work/before" "$work/after")"
    # The restore made no backup of the torn record.
    [ "$(backups | wc -l)" -eq 1 ] || fail "backups: $(backups)"
    ;;
service)
    service=$(printf '%s\n' 'expect Device is detected.' 'key F1' 'type probe481' 'click OK')
    echo "== Save Backup"
    framesim_start
    run_corvane "$service"$'\n''click Save Backup'$'\n''accept-message'$'\n''key Escape'
    framesim_stop
    [ "$(backups | wc -l)" -eq 1 ] || fail "backups: $(backups)"
    saved=$(backups)
    expect_line "message: A copy of the frame's settings was saved in $saved."

    echo "== the record destroyed, a file that is not a backup refused, then Restore Backup"
    printf '\xff%.0s' $(seq "$record_size") |
        dd of="$flash" bs=1 seek=$((12 + record_address)) conv=notrunc status=none
    head -c 1964 /dev/zero >"$work/zeros.bin"
    framesim_start
    run_corvane "$service"$'\n'"$(printf '%s\n' 'click Restore Backup' \
        "choose-file $work/zeros.bin" 'accept-message' 'click Restore Backup' \
        "choose-file $saved" 'accept-message' 'key Escape')"
    framesim_stop
    expect_line "message: The file is not a backup of this frame's settings."
    expect_line "$restored"
    record_bytes >"$work/after"
    cmp -s "$work/before" "$work/after" ||
        fail "the restored record differs: $(changed_ranges "$work/before" "$work/after")"
    ;;
*)
    fail "unknown case $case_name"
    ;;
esac
echo "restore end to end ($case_name): ok"
