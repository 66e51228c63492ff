#!/usr/bin/env bash
# The full tool's signal adjustment and Save Data against a framesim daemon that fails at a named
# request ("framesim at CODE N ..."): refusals for a while are outlived; whatever fails for good,
# the frame's record ends as it was, or complete and read back, or (when the frame took part of a
# store and then refused or vanished) without its tag, so that it is never taken for valid, with
# the record as it was in a backup file; and the user is told.
# Arguments: framesim binary, stand-in library, corvane binary.
set -euo pipefail
source "$(dirname "$0")/../lib/framesim_env.sh"
source "$(dirname "$0")/record_checks.sh"
framesim_setup "$1" "$2"
corvane_setup "$3"

readonly failed="The signal adjustment failed, please adjust again."
readonly succeeded="Signal adjusted."
readonly valid_tag="46 49 43 41"
# Command codes: 0 bulk read (24 per image, so the 25th is the Right image's first), 11 memory
# write (61 per store), 12 erase.
adjust="$(printf '%s\n' 'expect Device is detected.' 'click Adjust Signal')"

framesim_start
framesim_stop
cp "$flash" "$work/pristine.bin"

# Starts a case on the pristine frame with the fault armed before the tool talks to it.
begin_case() {
    echo "== $1"
    rm -rf "$data/backups"
    cp "$work/pristine.bin" "$flash"
    before=$(whole_record)
    framesim_start
    [ -z "$2" ] || framesim_ctl $2
}

# The newest backup in the data folder holds this record (hex bytes on one line).
expect_backup_holds() {
    local newest
    newest=$(ls -t "$data"/backups/record-*.bin 2>/dev/null | head -1)
    [ -n "$newest" ] || fail "no backup written"
    [ "$(od -An -v -tx1 -j 24 -N 1936 "$newest" | tr -s ' \n' ' ' | sed 's/^ //; s/ $//')" = "$1" ] ||
        fail "the backup does not hold the record as it was"
}

end_case() {
    truth=$(framesim_ask band)
    framesim_stop
    case $1 in
    as-before) [ "$(whole_record)" = "$before" ] || fail "the record changed" ;;
    complete)
        expect_flash "tag" "$(record_tag)" "$valid_tag"
        expect_bands_near_truth "$truth"
        ;;
    not-valid) [ "$(record_tag)" != "$valid_tag" ] || fail "a broken record still passes for valid" ;;
    put-back-or-not-valid)
        [ "$(whole_record)" = "$before" ] || [ "$(record_tag)" != "$valid_tag" ] ||
            fail "a broken record still passes for valid"
        ;;
    esac
}

# Refusals the store outlives within its time budget.
begin_case "three refusals right after the record erase" "at 11 1 fault refuse 3"
run_corvane "$adjust"$'\n'"expect $succeeded"$'\n''key Escape'
end_case complete

begin_case "ten refusals from the fifth record write" "at 11 5 fault refuse 10"
run_corvane "$adjust"$'\n'"expect $succeeded"$'\n''key Escape'
end_case complete

# Refusals that outlast the budget, and a frame pulled out mid-store: the user is told, the
# record never passes for valid, and the backup written before the erase holds it as it was.
begin_case "refusals for good from the fifth record write" "at 11 5 fault refuse 100000"
run_corvane "$adjust"$'\n''accept-messages'$'\n'"expect $failed"$'\n''key Escape'
grep -q "$succeeded" <<<"$out" && fail "success shown over a failed store"
grep -q "^message: .*could not be put back.*record-0483-2013-" <<<"$out" ||
    fail "the lost record and its backup not named: $out"
end_case not-valid
expect_backup_holds "$before"

begin_case "the frame unplugged at the third record write and plugged back" "at 11 3 unplug"
start_corvane "$adjust"$'\n''accept-messages'$'\n'"expect $failed || $succeeded"$'\n''key Escape'
gone() { framesim_ask status | grep -q '^present: no'; }
wait_until "the frame to be pulled out" gone
framesim_ctl plug
finish_corvane
# Plugged back within the store's retries, the frame takes the whole new record, and that is a
# success; later, it may take the old record back, or hold none, and the store says so.
if grep -q "^message: The settings could not be stored" <<<"$out"; then
    grep -q "$succeeded" <<<"$out" && fail "success shown over a store the frame never finished"
    end_case put-back-or-not-valid
else
    grep -q "$succeeded" <<<"$out" || fail "neither a store failure nor a success shown: $out"
    end_case complete
fi
expect_backup_holds "$before"

begin_case "failed reads of the Right image" "at 0 25 fault fail-read 21"
run_corvane "$adjust"$'\n'"expect $failed"$'\n''key Escape'
end_case as-before

begin_case "one refused bulk read of the Right image" "at 0 25 fault refuse 1"
run_corvane "$adjust"$'\n'"expect $failed"$'\n''key Escape'
end_case as-before

begin_case "Save Data with the display off, then Adjust Signal" ""
run_corvane "$(printf '%s\n' 'expect Device is detected.' 'key F1' 'type probe481' 'click OK' \
    'click Save Data' "expect Save Data needs the frame's record: press Connect first." \
    'click Adjust Signal' "expect $succeeded" 'key Escape')"
end_case complete
# Save Data on a tagged record, the frame pulled out at its store's third write: the user is told,
# the record is untagged, and the backup holds it as it was. (Plugged back at once, the frame may
# be taken up again and the store end either way, as for Adjust Signal above.)
begin_case "Save Data with the frame unplugged at the third record write" ""
framesim_stop
printf 'FICA' | dd of="$flash" bs=1 seek=$((12 + 0x14000)) conv=notrunc status=none
before=$(whole_record)
framesim_start
framesim_ctl at 11 3 unplug
start_corvane "$(printf '%s\n' 'expect Device is detected.' 'click Connect' 'expect Disconnect' \
    'key F1' 'type probe481' 'click OK' 'accept-messages' 'click Save Data' \
    'expect The settings could not be stored' 'key Escape')"
finish_corvane
grep -q "^message: .*could not be put back.*backups/record-" <<<"$out" ||
    fail "the lost record and its backup not named: $out"
end_case not-valid
expect_backup_holds "$before"
echo "record faults end to end: ok"
