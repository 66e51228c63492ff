#!/usr/bin/env bash
# The running driver's idle cost with the simulated frame present, beside a minimal Qt tray
# program with a 100 ms timer in the same run: resident memory and CPU time over a minute, and
# their ratios. Fails when the driver takes more than 1.3 times the memory or 1.5 times the CPU.
# Not part of CTest. Usage: bench/driver_idle_cost.sh [SECONDS]   (default 60; after ./setup.sh build)
set -euo pipefail
source_dir=$(cd "$(dirname "$0")/.." && pwd)
build=$source_dir/build
seconds=${1:-60}
source "$source_dir/tests/lib/driver_desktop.sh"
desktop_start
start_driver
"$build/bench/tray_reference" &
reference=$!
desktop_pids+=($reference)
# Both icons in the tray, and the frame open in the driver.
tray_icons() { xwininfo -root -tree | grep -c '"tray_reference": ("tray_reference"\|"ZarnicDriver": ("zarnicdriver"' || true; }
both_docked() { [ "$(tray_icons)" -ge 2 ]; }
frame_open() { "$build/sim/framesim" --socket "$work/frame.sock" status | grep -q "^open handles: 1"; }
wait_for both_docked
wait_for frame_open

# Time on the CPU in nanoseconds, summed over the process's threads (schedstat's first field);
# clock ticks are too coarse for a program that wakes for a few microseconds at a time.
cpu_ns() { cat /proc/"$1"/task/*/schedstat | awk '{ s += $1 } END { printf "%d", s }'; }
rss_kib() { awk '/^VmRSS/ {print $2}' "/proc/$1/status"; }
per_thread() {  # TID NAME NANOSECONDS, one line per thread
    for task in /proc/"$1"/task/*; do
        printf '%s %s %s\n' "${task##*/}" "$(tr ' ' _ <"$task/comm")" "$(awk '{print $1}' "$task/schedstat")"
    done
}
driver_threads_start=$(per_thread $driver)
driver_start=$(cpu_ns $driver)
reference_start=$(cpu_ns $reference)
echo "measuring for $seconds s ..."
sleep "$seconds"
driver_cpu=$(($(cpu_ns $driver) - driver_start))
reference_cpu=$(($(cpu_ns $reference) - reference_start))
driver_rss=$(rss_kib $driver)
reference_rss=$(rss_kib $reference)
echo "driver threads (ms on the CPU during the run):"
per_thread $driver | awk 'NR == FNR { start[$1] = $3; next }
    { printf "  %-7s %-16s %8.1f\n", $1, $2, ($3 - start[$1]) / 1e6 }' <(echo "$driver_threads_start") -

awk -v s="$seconds" -v dc="$driver_cpu" -v rc="$reference_cpu" \
    -v dm="$driver_rss" -v rm="$reference_rss" 'BEGIN {
    printf "                  RSS (KiB)   CPU (s in %d s)\n", s
    printf "zarnicdriver      %9d   %.3f\n", dm, dc / 1e9
    printf "tray_reference    %9d   %.3f\n", rm, rc / 1e9
    mr = dm / rm; cr = dc / (rc > 0 ? rc : 1)
    printf "ratio             %9.2f   %.2f   (limits 1.30 and 1.50)\n", mr, cr
    exit (mr <= 1.3 && cr <= 1.5) ? 0 : 1
}'
