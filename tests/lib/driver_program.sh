# shellcheck shell=bash
# Sourced by the tests that run the driver the way it is installed, after framesim_env.sh,
# driver_session.sh and driver_watch.sh. Needs $driver_bin and $corvane (the built programs).
#   make_program_folder   the driver's program folder $program: the driver, its language file and
#                         banners, and the setting tool as the driver starts it. The tool runs with
#                         the test's UI script for its job when there is one ($work/script-JOB,
#                         JOB the option without its dash), reports what its windows show, and
#                         leaves its pid, output, end time and exit status in $work/tool-JOB.pid,
#                         .out, .err, .end and .rc; every start's arguments go to $work/tool.args
#   driver_start          starts the driver from there; waits for its icon and the frame open
#   tool_report JOB, tool_says JOB LINE, tool_matches JOB REGEX, tool_count JOB LINE,
#   tool_count_beyond JOB LINE N, tool_ended JOB     what the tool's run for JOB showed
#   wait_tool_started JOB    its pid in $tool_pid
#   wait_tool_ended JOB      up to 4 minutes; it must end with status 0

make_program_folder() {
    program=$work/program
    mkdir -p "$program"
    cp "$driver_bin" "$program/zarnicdriver"
    cp -r "$(dirname "$driver_bin")/ZarnicDriver_language.ini" "$(dirname "$driver_bin")/bk" "$program/"
    cat >"$program/corvane" <<SCRIPT
#!/bin/sh
job=\${1#-}
echo "\$*" >>"$work/tool.args"
[ ! -e "$work/script-\$job" ] || export CORVANE_UI_SCRIPT="$work/script-\$job"
CORVANE_UI_REPORT=1 "$corvane" "\$@" >"$work/tool-\$job.out" 2>"$work/tool-\$job.err" &
echo \$! >"$work/tool-\$job.pid"
wait \$!
status=\$?
date +%s.%N >"$work/tool-\$job.end"
echo \$status >"$work/tool-\$job.rc"
SCRIPT
    chmod +x "$program/corvane"
}

# The tool's run for JOB: its report, whether it has ended, and its exit status.
tool_report() { cat "$work/tool-$1.out" 2>/dev/null; }
tool_says() { tool_report "$1" | grep -qxF "$2"; }
tool_matches() { tool_report "$1" | grep -qE "$2"; }
tool_count() { tool_report "$1" | grep -cxF "$2" || true; }
tool_count_beyond() { [ "$(tool_count "$1" "$2")" -gt "$3" ]; }
tool_ended() { [ -s "$work/tool-$1.rc" ]; }
# Waits for the driver's start of the tool for JOB; its pid in $tool_pid.
wait_tool_started() {
    wait_for test -s "$work/tool-$1.pid"
    tool_pid=$(cat "$work/tool-$1.pid")
}
# Waits (up to 4 minutes: a calibration under the sanitizers is slow) for the tool to end, which
# must be with status 0.
wait_tool_ended() {
    for _ in $(seq 2400); do
        tool_ended "$1" && break
        sleep 0.1
    done
    tool_ended "$1" || fail "corvane -$1 did not end: $(tool_report "$1" | tail -5)"
    [ "$(cat "$work/tool-$1.rc")" = 0 ] ||
        fail "corvane -$1 exit $(cat "$work/tool-$1.rc"): $(tail -5 "$work/tool-$1.err")"
}

driver_start() {
    FRAMESIM_SOCKET=$socket LD_PRELOAD=$preload "$program/zarnicdriver" \
        >"$work/driver.out" 2>"$work/driver.err" &
    driver=$!
    pids+=("$driver")
    # Up: the language passed on to the tool, the icon in the tray, the frame open.
    wait_for tool_ended a
    wait_for tray_icon_shown
    wait_for last_presence_is 1
    wait_for status_is "open handles" 1
}

