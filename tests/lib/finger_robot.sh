# shellcheck shell=bash
# Sourced by end-to-end tests, after framesim_env.sh: a finger that does what a user does in
# front of a target window. It reads what the window shows (the report lines of an unattended
# corvane: "target: I X Y", "target: none", "touch: down|up") and touches the simulated frame:
# down on the shown target with a little jitter, held until the window moves on to the next
# target, lifted, and down again only once the window has seen the finger leave. It knows no
# target layout. Its jitter is the same in every run (a fixed seed), so a run can be repeated.
# A target that marks a corner of an edge key ("target: I X Y SIDE KEY CORNER") is drawn on a
# picture of the board; the robot touches that corner of the key itself, on the frame's border.
#   finger_robot REPORT PID [TARGETS]   follows the window of process PID whose report grows
#                                       in file REPORT; returns when the process has ended, or
#                                       once TARGETS targets were accepted (the finger is then
#                                       lifted)
# Two variables change where it touches a target: robot_jitter=0 touches it exactly (default: up
# to 1 px either way), robot_shift_x=D touches D px to its right (default 0).

# Lines of the report from line $2 on.
robot_lines_from() {
    tail -n +"$2" "$1" 2>/dev/null
}

finger_robot() {
    local report=$1 pid=$2 wanted=${3:-} seen=1 down='' accepted=0 line
    local -a words
    RANDOM=1
    while kill -0 "$pid" 2>/dev/null; do
        line=$(robot_lines_from "$report" "$seen" | grep -m1 -n -E '^target: |^touch: up$' || true)
        if [ -z "$line" ]; then
            sleep 0.02
            continue
        fi
        seen=$((seen + ${line%%:*}))
        read -r -a words <<<"${line#*:}"
        if [ "${words[0]}" = "touch:" ]; then
            continue
        fi
        if [ -n "$down" ]; then
            framesim_ctl release 1
            down=''
            accepted=$((accepted + 1))
            if [ -n "$wanted" ] && [ "$accepted" -ge "$wanted" ]; then
                return 0
            fi
            # The next touch only once the window has seen this one leave.
            until robot_lines_from "$report" "$seen" | grep -q '^touch: up$'; do
                kill -0 "$pid" 2>/dev/null || return 0
                sleep 0.02
            done
        fi
        if [ "${#words[@]}" -eq 7 ]; then
            framesim_ctl keycorner "${words[4]}" "${words[5]}" "${words[6]}"
            down=1
        elif [ "${words[1]}" != "none" ]; then
            local jitter=${robot_jitter:-1} shift_x=${robot_shift_x:-0}
            framesim_ctl touch $((words[2] + shift_x + RANDOM % (2 * jitter + 1) - jitter)) \
                $((words[3] + RANDOM % (2 * jitter + 1) - jitter))
            down=1
        fi
    done
}
