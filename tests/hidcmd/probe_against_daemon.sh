#!/usr/bin/env bash
# Runs the unchanged frameprobe binary (linked with the system's hidapi) against a framesim daemon
# through the preloaded hidapi stand-in, in processes of their own.
# Arguments: framesim binary, stand-in library, frameprobe binary.
set -euo pipefail
source "$(dirname "$0")/../lib/framesim_env.sh"
framesim_setup "$1" "$2"
probe=$3

# No daemon: no frame.
set +e
out=$(with_frame "$probe" 2>&1)
status=$?
set -e
[ $status -eq 1 ] || fail "expected exit 1 without a frame, got $status: $out"
grep -q "No touch frame found." <<<"$out" || fail "missing no-frame message: $out"

framesim_start
out=$(with_frame "$probe") || fail "probe failed: $out"
echo "$out"
grep -qx "Frame: vendor 0483, product 2013, ready" <<<"$out" || fail "ids or kind"
grep -qx "VID: 0483, PID: 2013, Tool Version: 1.0.13, FW Version: 1.2.14" <<<"$out" ||
    fail "identity line"
grep -qx "Configuration record: valid" <<<"$out" || fail "record validity"

# The debug lines keep the device link's texts and their source place.
out=$(with_frame "$probe" --verbose 2>&1 >/dev/null)
grep -q "HidCmd.cpp:[0-9]* .*OpenHidDevice.*: 483,2013" <<<"$out" || fail "debug lines: $out"
echo "probe against daemon: ok"
