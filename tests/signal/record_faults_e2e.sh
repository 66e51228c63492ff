#!/usr/bin/env bash
# The full tool's signal adjustment and Save Data against a framesim daemon that fails at a named
# request ("framesim at CODE N ..."): whatever fails, the frame's record ends as it was, or
# complete and read back, or (when the frame took part of a store and then refused or vanished)
# without its tag, so that it is never taken for valid; and the user is told.
# Arguments: framesim binary, stand-in library, corvane binary.
set -euo pipefail
source "$(dirname "$0")/../lib/framesim_env.sh"
source "$(dirname "$0")/record_checks.sh"
framesim_setup "$1" "$2"
corvane_setup "$3"

readonly failed="Adjust the image is wrong, please adjust again."
readonly succeeded="Adjustsignal success."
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
    cp "$work/pristine.bin" "$flash"
    before=$(whole_record)
    framesim_start
    [ -z "$2" ] || framesim_ctl $2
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
    esac
}

begin_case "refusals from the fifth record write on" "at 11 5 fault refuse 1000"
run_corvane "$adjust"$'\n'"expect $failed"$'\n''key Escape'
grep -q "$succeeded" <<<"$out" && fail "success shown over a failed store"
end_case not-valid

begin_case "a refusal at the fifth record write is outlived by the second try" \
    "at 11 5 fault refuse 1"
run_corvane "$adjust"$'\n'"expect $succeeded"$'\n''key Escape'
end_case complete

begin_case "refusals right after the record erase" "at 11 1 fault refuse 1000"
run_corvane "$adjust"$'\n'"expect $failed"$'\n''key Escape'
end_case not-valid

begin_case "the frame unplugged at the third record write and plugged back" "at 11 3 unplug"
start_corvane "$adjust"$'\n'"expect $failed"$'\n''key Escape'
gone() { framesim_ask status | grep -q '^present: no'; }
wait_until "the frame to be pulled out" gone
framesim_ctl plug
finish_corvane
grep -q "$succeeded" <<<"$out" && fail "success shown over a store the frame never finished"
end_case not-valid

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
echo "record faults end to end: ok"
