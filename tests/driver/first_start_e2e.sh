#!/usr/bin/env bash
# A first start, with no settings yet, in the desktop's language: the setting tool alone, and the
# driver in a tray (which also passes its language on to the tool beside it). Each program then
# speaks the language of LANG, English or Chinese, and the other language chosen in the tray
# opens the tool in that one. With SCREENSHOTS=FOLDER the tray's language
# menu of each start is saved there as tray-menu-LANG.png, for a look.
# Arguments: zarnicdriver, corvane, xkeygrab.
set -euo pipefail
driver_bin=$(realpath "$1")
corvane_bin=$(realpath "$2")
xkeygrab=$(realpath "$3")
source_dir=$(cd "$(dirname "$0")/../.." && pwd)
work=$(mktemp -d)
source "$source_dir/tests/lib/driver_session.sh"
source "$source_dir/tests/lib/x_session.sh"
source "$source_dir/tests/lib/tray_menu.sh"
driver=
trap 'x_stop; end_session $driver' EXIT
fail() {
    echo "FAIL: $*" >&2
    exit 1
}
export LSAN_OPTIONS=suppressions=$source_dir/tests/lsan.supp
export TSAN_OPTIONS=suppressions=$source_dir/tests/tsan.supp

session_start
x_start
unset LC_ALL LC_MESSAGES LANGUAGE QT_QPA_PLATFORM

# The driver beside the real tool, with its shipped language file and banners.
program=$work/program
mkdir -p "$program"
cp "$driver_bin" "$program/zarnicdriver"
cp -r "$(dirname "$driver_bin")/ZarnicDriver_language.ini" "$(dirname "$driver_bin")/bk" "$program/"
ln -s "$corvane_bin" "$program/corvane"

driver_select_is() { grep -qsx "LanguageSelect=$1" "$XDG_DATA_HOME/Lodrin/ZarnicDriver_language.ini"; }
tool_language_is() {
    [ "$(od -An -tx1 -N1 "$XDG_DATA_HOME/Corvane/Corvane.bat" 2>/dev/null | tr -d ' ')" = "$1" ]
}

# The tool's main window shows its Connect button with this text.
tool_shows() {
    printf '%s\n' "expect $1" 'key Escape' >"$work/script"
    CORVANE_UI_SCRIPT=$work/script QT_QPA_PLATFORM=offscreen timeout 90 "$corvane_bin" \
        >"$work/tool.out" 2>"$work/tool.err" || fail "the tool, expecting $1: exit $? $(cat "$work/tool.out")"
}
connect_in=("Connect" "连接")  # by the tool's number

# LANG | the driver's number for it | the tool's number for it
while IFS='|' read -r lang driver_number tool_number; do
    echo "== LANG=$lang: the tool alone shows ${connect_in[$tool_number]}"
    export LANG=$lang XDG_DATA_HOME=$work/data-tool-$lang
    tool_shows "${connect_in[$tool_number]}"

    echo "== LANG=$lang: the driver starts in it and opens the tool in it"
    export XDG_DATA_HOME=$work/data-driver-$lang
    ZARNICDRIVER_UI_REPORT=1 "$program/zarnicdriver" >"$work/driver.out" 2>"$work/driver.err" &
    driver=$!
    wait_for driver_select_is "$driver_number"
    wait_for tool_language_is "0$tool_number"
    wait_for tray_icon_shown
    tray_menu_open 2
    if [ -n "${SCREENSHOTS:-}" ]; then
        import -window root "$SCREENSHOTS/tray-menu-${lang%%.*}.png"
    fi
    tray_menu_dismiss
    tool_shows "${connect_in[$tool_number]}"

    echo "== LANG=$lang: the other language chosen in the tray opens the tool in that one"
    tray_menu_open 2
    tray_menu_choose $((1 - driver_number))
    wait_for driver_select_is $((1 - driver_number))
    wait_for tool_language_is "0$((1 - tool_number))"
    tool_shows "${connect_in[1 - tool_number]}"
    [ ! -s "$work/driver.out" ] || fail "the driver showed: $(cat "$work/driver.out")"
    kill -TERM "$driver"
    wait "$driver" || fail "exit $? after SIGTERM"
    driver=
done <<'ROWS'
en_US.UTF-8|1|0
zh_CN.UTF-8|0|1
ROWS
echo "first start in the desktop's language: ok"
