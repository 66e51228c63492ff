# Sourced by end-to-end tests: a private framesim daemon and the environment that makes an
# unchanged program reach it. Everything lives in a temporary folder removed on exit, and the
# daemon is always stopped.
#   framesim_setup FRAMESIM STANDIN   prepares $work, $socket, $flash and $preload
#   framesim_start [serve options]    starts the daemon and waits for its socket
#   framesim_stop                     stops it (flash saved)
#   framesim_ctl WORDS...             a control command to the running daemon
#   framesim_ask WORDS...             the same, printing the daemon's answer
#   with_frame PROGRAM ARGS...        runs a program against the daemon
#   flash_bytes ADDRESS COUNT         the saved flash at ADDRESS as hex bytes on one line
#   fail TEXT                         ends the test with TEXT
#   corvane_setup CORVANE             offscreen corvane with its data folder in $data
#   run_corvane STEPS ARGS...         runs it with a UI script (steps one a line) against the
#                                     daemon; its report in $out, and it must exit 0
#   start_corvane STEPS ARGS...       the same in the background ($corvane_pid; its report
#                                     grows in $work/stdout; with no steps it only reports) ...
#   finish_corvane                    ... and waits for it to end; $out, exit 0 as above
#   wait_until WHAT COMMAND...        polls until COMMAND succeeds; fails naming WHAT after 2 minutes (a sanitizer build on a busy machine is slow)
#                                     or when a started corvane ends before
#   expect_line LINE                  the report has exactly this line

fail() {
    echo "FAIL: $*" >&2
    exit 1
}

framesim_setup() {
    framesim_bin=$1
    standin=$2
    work=$(mktemp -d)
    socket=$work/frame.sock
    flash=$work/flash.bin
    daemon=
    corvane_pid=
    trap 'corvane_kill; framesim_stop; rm -rf "$work"' EXIT
    # Under the sanitizers, ignore what Qt's platform integration keeps until exit and the
    # synchronisation inside Qt that ThreadSanitizer cannot see.
    local tests
    tests=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
    export LSAN_OPTIONS=suppressions=$tests/lsan.supp
    export TSAN_OPTIONS=suppressions=$tests/tsan.supp
    # A sanitizer runtime that the stand-in needs must come first in the preload list.
    preload="$(ldd "$standin" | awk '/lib(a|t|ub)san/ {printf "%s ", $3}')$standin"
}

framesim_start() {
    "$framesim_bin" serve --socket "$socket" --flash "$flash" "$@" &
    daemon=$!
    for _ in $(seq 200); do
        [ -S "$socket" ] && return 0
        sleep 0.05
    done
    fail "framesim did not start"
}

framesim_stop() {
    if [ -n "${daemon:-}" ]; then
        kill "$daemon" 2>/dev/null
        wait "$daemon" 2>/dev/null
        daemon=
    fi
    return 0
}

framesim_ctl() {
    framesim_ask "$@" >/dev/null
}

framesim_ask() {
    "$framesim_bin" --socket "$socket" "$@"
}

with_frame() {
    FRAMESIM_SOCKET=$socket LD_PRELOAD=$preload "$@"
}

# The flash file is an 8-byte magic and a 32-bit size, then the cells.
flash_bytes() {
    od -An -v -tx1 -j $((12 + $1)) -N "$2" "$flash" | tr -s ' \n' ' ' | sed 's/^ //; s/ $//'
}

corvane_setup() {
    corvane=$1
    export QT_QPA_PLATFORM=offscreen
    export XDG_DATA_HOME=$work/data
    data=$XDG_DATA_HOME/Corvane
    mkdir -p "$data"
}

run_corvane() {
    start_corvane "$@"
    finish_corvane
}

start_corvane() {
    local steps=$1 script=''
    shift
    if [ -n "$steps" ]; then
        script=$work/script.txt
        printf '%s\n' "$steps" >"$script"
    fi
    CORVANE_UI_SCRIPT=$script CORVANE_UI_REPORT=1 with_frame timeout 90 "$corvane" "$@" \
        >"$work/stdout" 2>"$work/stderr" &
    corvane_pid=$!
}

finish_corvane() {
    local rc=0
    wait "$corvane_pid" || rc=$?
    corvane_pid=
    out=$(cat "$work/stdout")
    [ $rc -eq 0 ] || fail "exit $rc: $out $(tail -5 "$work/stderr")"
}

corvane_kill() {
    [ -z "${corvane_pid:-}" ] || kill "$corvane_pid" 2>/dev/null || true
}

wait_until() {
    local what=$1
    shift
    for _ in $(seq 2400); do
        "$@" && return 0
        if [ -n "${corvane_pid:-}" ] && ! kill -0 "$corvane_pid" 2>/dev/null; then
            finish_corvane
            fail "corvane ended while waiting for: $what"
        fi
        sleep 0.05
    done
    fail "timed out waiting for: $what"
}

expect_line() {
    grep -qxF "$1" <<<"$out" || fail "expected '$1' in: $out"
}
