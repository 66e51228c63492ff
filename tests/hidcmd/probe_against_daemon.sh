#!/usr/bin/env bash
# Runs the unchanged frameprobe binary (linked with the system's hidapi) against a framesim daemon
# through the preloaded hidapi stand-in, in processes of their own.
# Arguments: framesim binary, stand-in library, frameprobe binary.
set -euo pipefail
framesim=$1 standin=$2 probe=$3

work=$(mktemp -d)
daemon=
cleanup() {
    [ -n "$daemon" ] && kill "$daemon" 2>/dev/null && wait "$daemon" 2>/dev/null
    rm -rf "$work"
}
trap cleanup EXIT
socket=$work/frame.sock

# A sanitizer runtime that the stand-in needs must come first in the preload list.
preload=$standin
for runtime in $(ldd "$standin" | awk '/lib(a|t|ub)san/ {print $3}'); do
    preload="$runtime $preload"
done

run_probe() {
    FRAMESIM_SOCKET=$socket LD_PRELOAD=$preload "$probe" "$@"
}

fail() { echo "FAIL: $*" >&2; exit 1; }

# No daemon: no frame.
set +e
out=$(run_probe 2>&1); status=$?
set -e
[ $status -eq 1 ] || fail "expected exit 1 without a frame, got $status: $out"
grep -q "No touch frame found." <<<"$out" || fail "missing no-frame message: $out"

"$framesim" serve --socket "$socket" --flash "$work/flash.bin" &
daemon=$!
for _ in $(seq 200); do
    [ -S "$socket" ] && break
    sleep 0.05
done
[ -S "$socket" ] || fail "daemon did not start"

out=$(run_probe) || fail "probe failed: $out"
echo "$out"
grep -qx "Frame: vendor 0483, product 2013, ready" <<<"$out" || fail "ids or kind"
grep -qx "VID: 0483, PID: 2013, Tool Version: 1.0.13, FW Version: 1.2.14" <<<"$out" ||
    fail "identity line"
grep -qx "Configuration record: valid" <<<"$out" || fail "record validity"

# The debug lines keep the device link's texts and their source place.
out=$(run_probe --verbose 2>&1 >/dev/null)
grep -q "HidCmd.cpp:[0-9]* .*OpenHidDevice.*: 483,2013" <<<"$out" || fail "debug lines: $out"
echo "probe against daemon: ok"
