# shellcheck shell=bash
# $work and $flash come from framesim_env.sh.
# shellcheck disable=SC2154
# Sourced by end-to-end tests that run job windows under Xvfb, after framesim_env.sh: a private X
# server of the frame's screen size, and the configuration record in the stopped frame's saved
# flash.
#   xvfb_start W H                     starts Xvfb with one W x H screen; xvfb_stop ends it
#   record_bytes                       the record as one hex byte a line
#   fill_record_with_distinct_bytes    a distinct byte at every offset the frame does not power
#                                      on with
#   changed_ranges BEFORE AFTER        the offsets (first-last) that differ between two dumps
#   requests                           requests in $work/traffic.log as command and first byte
record_address=$((0x14000))
record_size=1936

xvfb=
xvfb_stop() {
    if [ -n "$xvfb" ]; then
        kill "$xvfb" 2>/dev/null
        wait "$xvfb" 2>/dev/null
        xvfb=
    fi
    return 0
}

# A private X server with one screen of W x H pixels.
xvfb_start() {
    Xvfb -displayfd 5 -screen 0 "$1x$2x24" -nolisten tcp 5>"$work/display" 2>/dev/null &
    xvfb=$!
    for _ in $(seq 200); do
        [ -s "$work/display" ] && break
        sleep 0.05
    done
    [ -s "$work/display" ] || fail "Xvfb did not start"
    DISPLAY=:$(cat "$work/display")
    export DISPLAY QT_QPA_PLATFORM=xcb
}

# The record in the saved flash as one hex byte a line.
record_bytes() {
    od -An -v -tx1 -w1 -j $((12 + record_address)) -N $record_size "$flash" | tr -d ' '
}

# Distinct bytes at record offsets FIRST to LAST of the stopped frame's flash.
distinct_bytes() {
    LC_ALL=C awk -v first="$1" -v last="$2" \
        'BEGIN {for (i = first; i <= last; i++) printf "%c", (i * 37 + 11) % 251}' |
        dd of="$flash" bs=1 seek=$((12 + record_address + $1)) conv=notrunc status=none
}

# A distinct byte at every offset of the record but the tag and what the frame powers on with
# (each sensor's signal values and the band rows it detects in), which keep the factory's.
fill_record_with_distinct_bytes() {
    distinct_bytes 12 24
    distinct_bytes 45 57
    distinct_bytes 78 $((record_size - 1))
}

# Offsets (first, end) of the record that differ between two dumps.
changed_ranges() {
    { diff <(cat -n "$1") <(cat -n "$2") || true; } | awk '/^[<>]/ {print $2 - 1}' | sort -nu |
        awk 'NR == 1 {first = $1; last = $1; next}
             $1 == last + 1 {last = $1; next}
             {print first "-" last; first = $1; last = $1}
             END {if (NR) print first "-" last}' | tr '\n' ' '
}

# Requests to the frame as command and first argument byte, in order.
requests() {
    awk '$3 == "in" {printf "%s ", substr($4, 3, 4)}' "$work/traffic.log"
}
