#!/usr/bin/env bash
# Starts the simulated frame with its moving demo finger and opens the full setting tool on it
# through the hidapi stand-in; the tool connects at once, so the live images show the finger's
# shadows. Arguments go on to `framesim serve`. Without a display the
# tool runs offscreen for a few seconds and saves a screenshot ($CORVANE_DEMO_SHOT, else
# ./corvane-demo.png) instead.
# The simulated frame's flash is kept between runs in ~/.local/state/framesim/demo-flash.bin.
set -euo pipefail
build=$(cd "$(dirname "$0")/.." && pwd)/build
state=${XDG_STATE_HOME:-$HOME/.local/state}/framesim
mkdir -p "$state"
work=$(mktemp -d "${TMPDIR:-/tmp}/corvane-demo.XXXXXX")
socket=$work/frame.sock
daemon=
trap '[ -n "$daemon" ] && kill $daemon 2>/dev/null && wait $daemon 2>/dev/null; rm -rf "$work"' EXIT

"$build/sim/framesim" serve --socket "$socket" --flash "$state/demo-flash.bin" --demo "$@" &
daemon=$!
for _ in $(seq 100); do
    [ -S "$socket" ] && break
    sleep 0.05
done

steps=("expect Device is detected." "click Connect")
if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ]; then
    export QT_QPA_PLATFORM=offscreen
    shot=${CORVANE_DEMO_SHOT:-$PWD/corvane-demo.png}
    steps+=("wait 3000" "grab AdjustSignal $shot" "key Escape")
    echo "No display: running the tool offscreen; the screenshot goes to $shot"
fi
printf '%s\n' "${steps[@]}" >"$work/steps.txt"

CORVANE_UI_SCRIPT=$work/steps.txt FRAMESIM_SOCKET=$socket \
    LD_PRELOAD="$build/sim/libhidapi-framesim.so" "$build/tool/corvane"
