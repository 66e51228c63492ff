# shellcheck shell=bash
# Sourced by the driver's end-to-end tests on a simulated frame, with their arguments
# (zarnicdriver, framesim, hidapi stand-in, xkeygrab): sets $driver_bin and $xkeygrab, brings in
# the frame, session, X and watch helpers, and starts a private session whose end (the EXIT trap)
# ends the processes in $pids. The driver reports its boxes on standard output instead of showing
# them. The caller starts X (x_start) and the frame.
driver_bin=$(realpath "$1")
xkeygrab=$(realpath "$4")
lib=$(dirname "${BASH_SOURCE[0]}")
source "$lib/framesim_env.sh"
source "$lib/driver_session.sh"
source "$lib/x_session.sh"
source "$lib/driver_watch.sh"
framesim_setup "$(realpath "$2")" "$(realpath "$3")"
pids=()
trap end_driver_test EXIT
session_start
unset QT_QPA_PLATFORM
export ZARNICDRIVER_UI_REPORT=1
