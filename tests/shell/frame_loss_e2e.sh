#!/usr/bin/env bash
# The real corvane binary against a framesim daemon when the frame goes away while the image
# worker is in the middle of a transfer (each transfer held back 1.5 s by the frame): the
# single-job launcher ends with its message, and the full tool takes the frame up again when it
# comes back. Neither may crash.
# Arguments: framesim binary, stand-in library, corvane binary.
set -euo pipefail
source "$(dirname "$0")/../lib/framesim_env.sh"
framesim_setup "$1" "$2"
corvane_setup "$3"

last_record() { framesim_ask traffic 1; }
# True once the daemon's last traffic record is no longer $1.
record_changed() { [ "$(last_record)" != "$1" ]; }
enumerations() { framesim_ask status | awk '/^enumerations:/ {print $2}'; }
enumerated_since() { [ "$(enumerations)" -ge $(($1 + $2)) ]; }
session_of() { awk '{print $2}' <<<"$1"; }
new_session_since() { [ "$(session_of "$(last_record)")" != "$1" ]; }

# Slows every transfer down, then returns once the image worker is inside one: a transfer that
# the frame logs after the slow-down is held for the whole latency.
catch_worker_in_transfer() {
    framesim_ctl fault latency 1500
    local before
    before=$(last_record)
    wait_until "a transfer of the image worker" record_changed "$before"
}

echo "== -setsingle: unplugged under a transfer, the launcher says so and ends"
framesim_start
# The signal window also reports its image read that the close cut short, in a box of its own.
start_corvane "$(printf '%s\n' 'expect Signal adjusted.' \
    "grab AdjustSignalWin $work/live.png" 'accept-message' 'accept-message')" -setsingle
wait_until "live images" test -e "$work/live.png"
catch_worker_in_transfer
framesim_ctl unplug
finish_corvane
expect_line "message: The frame was disconnected. Plug it in again and run the job again."
framesim_stop

echo "== full tool: unplugged and plugged in again under a transfer, it takes the frame up again"
framesim_start
start_corvane "$(printf '%s\n' 'expect Device is detected.' 'click Connect' 'expect Disconnect' \
    "grab AdjustSignal $work/connected.png" 'expect Device not detected.' \
    'click Connect' 'expect Disconnect' 'key Escape')"
wait_until "live images" test -e "$work/connected.png"
catch_worker_in_transfer
session=$(session_of "$(last_record)")
framesim_ctl unplug
# Two device lists after the unplug: the monitor has missed the frame, then searched for it.
listed=$(enumerations)
wait_until "the monitor to search" enumerated_since "$listed" 2
framesim_ctl plug
wait_until "the frame to be opened again" new_session_since "$session"
framesim_ctl fault latency 0
finish_corvane
framesim_stop
echo "frame loss end to end: ok"
