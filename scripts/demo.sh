#!/usr/bin/env bash
# Starts the simulated frame and runs the frame probe against it through the hidapi stand-in.
# The simulated frame's flash is kept between runs in ~/.local/state/framesim/demo-flash.bin.
set -euo pipefail
build=$(cd "$(dirname "$0")/.." && pwd)/build
state=${XDG_STATE_HOME:-$HOME/.local/state}/framesim
mkdir -p "$state"
socket=$(mktemp -u "${TMPDIR:-/tmp}/framesim-demo.XXXXXX.sock")

"$build/sim/framesim" serve --socket "$socket" --flash "$state/demo-flash.bin" &
daemon=$!
trap 'kill $daemon 2>/dev/null; wait $daemon 2>/dev/null; rm -f "$socket"' EXIT
for _ in $(seq 100); do
    [ -S "$socket" ] && break
    sleep 0.05
done

FRAMESIM_SOCKET=$socket LD_PRELOAD="$build/sim/libhidapi-framesim.so" \
    "$build/tool/HidCmd/frameprobe" "$@"
