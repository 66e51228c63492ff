#!/usr/bin/env bash
# The driver's soak: the real zarnicdriver with a tray host under Xvfb on a private session bus,
# against the simulated frame, for a given time. Round after round the frame sends an edge key
# (which must reach a grabbing X client as its shortcut) and is unplugged and plugged in again
# (the driver must report it absent, then present and open); every tenth round the setting tool
# is started from the tray's settings menu and closed, and the driver must take the frame back.
# The driver's memory (resident, and of that what is its own heap and stacks rather than mapped
# files such as fonts), threads and open descriptors are sampled along the way, from the end of a
# first round with the tool, which loads what the menu and its fonts need once; the run fails when
# the driver ends or stops answering, or ends with more threads or descriptors than at the first
# sample, or with its own memory grown by more than a tenth (not judged under AddressSanitizer,
# whose quarantine holds freed memory back).
# Usage: driver_soak.sh zarnicdriver corvane framesim hidapi-stand-in xkeygrab SECONDS
#        [SAMPLE_EVERY_SECONDS]      (samples also go to $SOAK_SAMPLES if set)
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
source "$here/../lib/framesim_env.sh"
source "$here/../lib/driver_session.sh"
source "$here/../lib/x_session.sh"
source "$here/../lib/driver_watch.sh"
source "$here/../lib/tray_menu.sh"
source "$here/../lib/driver_program.sh"
driver_bin=$(realpath "$1")
corvane=$(realpath "$2")
framesim_setup "$(realpath "$3")" "$(realpath "$4")"
xkeygrab=$(realpath "$5")
seconds=$6
every=${7:-60}

pids=()
trap end_driver_test EXIT
session_start
unset QT_QPA_PLATFORM
x_start 1920 1080
framesim_start 2>"$work/framesim.log"
watch_driver_signals
pids+=("$signal_watch_pid")
make_program_folder
# The settings window closes once the test has seen it (a loaded machine may take longer than a
# script step's own limit to show it).
printf '%s\n' "wait-file $work/sysset-seen" 'close SystemSetWin' >"$work/script-sysset"
driver_start

"$xkeygrab" grab F13 >"$work/keys.log" 2>&1 &
pids+=($!)
keys_seen() { grep -cx F13 "$work/keys.log" || true; }
keys_beyond() { [ "$(keys_seen)" -gt "$1" ]; }
wait_for grep -qx ready "$work/keys.log"

driver_alive() { kill -0 "$driver" 2>/dev/null || fail "the driver ended: $(tail -5 "$work/driver.err")"; }
# Time, own (anonymous) resident KiB, threads, open descriptors, all resident KiB.
sample() {
    driver_alive
    printf '%s %s %s %s %s\n' "$(date +%s)" \
        "$(awk '/^RssAnon/ {print $2}' "/proc/$driver/status")" \
        "$(awk '/^Threads/ {print $2}' "/proc/$driver/status")" \
        "$(find "/proc/$driver/fd" -mindepth 1 -maxdepth 1 | wc -l)" \
        "$(awk '/^VmRSS/ {print $2}' "/proc/$driver/status")"
}
samples=$work/samples
echo "time own_kib threads fds rss_kib" >"$samples"

# One round: an edge key, the frame unplugged and plugged in again.
round() {
    local keys
    keys=$(keys_seen)
    framesim_ctl keyreport 1 1 1 0
    wait_for keys_beyond "$keys"
    unplug_frame
    plug_frame
}

# The setting tool from the settings menu, closed by its script; the frame back with the driver.
tool_round() {
    rm -f "$work"/tool-sysset.* "$work/sysset-seen"
    tray_menu_open 3
    tray_menu_choose 1
    wait_for tool_matches sysset '^shown: SystemSetWin '
    touch "$work/sysset-seen"
    wait_tool_ended sysset
    wait_for status_is "open handles" 1
    local present
    present=$(presence_count 1)
    wait_for presence_beyond 1 "$present"
}

round
tool_round
start=$(date +%s)
next_sample=$start
rounds=1
tools=1
while [ $(($(date +%s) - start)) -lt "$seconds" ]; do
    round
    rounds=$((rounds + 1))
    if [ $((rounds % 10)) = 0 ]; then
        tool_round
        tools=$((tools + 1))
    fi
    if [ "$(date +%s)" -ge "$next_sample" ]; then
        sample | tee -a "$samples"
        next_sample=$((next_sample + every))
    fi
done
sample | tee -a "$samples"
[ -z "${SOAK_SAMPLES:-}" ] || cp "$samples" "$SOAK_SAMPLES"

echo "$rounds rounds (unplug and plug, an edge key each), $tools tool starts from the tray, $(keys_seen) shortcuts received"
first=$(sed -n 2p "$samples")
last=$(tail -1 "$samples")
echo "first sample: $first"
echo "last sample:  $last"
read -r _ rss0 threads0 fds0 _ <<<"$first"
read -r _ rss1 threads1 fds1 _ <<<"$last"
[ "$threads1" -le "$threads0" ] || fail "threads grew from $threads0 to $threads1"
[ "$fds1" -le "$fds0" ] || fail "open descriptors grew from $fds0 to $fds1"
# AddressSanitizer holds freed memory back in its quarantine: there, memory says nothing.
if ldd "$driver_bin" | grep -q libasan; then
    echo "memory growth not judged: the driver is built with AddressSanitizer"
else
    [ $((rss1 * 10)) -le $((rss0 * 11)) ] || fail "the driver's own memory grew from $rss0 to $rss1 KiB"
fi
[ "$(keys_seen)" -ge "$rounds" ] || fail "$(keys_seen) shortcuts for $rounds edge keys"
kill -TERM "$driver"
rc=0
wait "$driver" || rc=$?
[ $rc -eq 0 ] || fail "driver exit $rc after SIGTERM: $(tail -5 "$work/driver.err")"
! grep -l "Sanitizer\|runtime error" "$work"/*.err || fail "sanitizer reports"
echo "driver soak: ok"
