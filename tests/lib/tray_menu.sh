# shellcheck shell=bash
# Sourced by the driver's end-to-end tests, after x_session.sh and driver_session.sh: the tray
# menu of a running driver, worked with the pointer as a user does. Needs $xkeygrab (the test X
# client that moves the pointer and clicks).
#   tray_menu_open SUBMENU      clicks the tray icon and opens submenu SUBMENU (0 signal,
#                               1 calibration, 2 language, 3 settings); its position in
#                               $submenu_x, $submenu_y
#   tray_menu_choose ITEM       clicks item ITEM (from 0) of that submenu; the menu closes
#   tray_menu_dismiss           closes the open menu with a click beside it, choosing nothing
#   tray_icon_shown             whether the tray host shows the driver's icon

# The root window's tree; a window that goes while it is read (a tool's window closing) makes
# xwininfo fail, so it is read again.
window_tree() {
    local tree
    until tree=$(xwininfo -root -tree 2>/dev/null); do
        sleep 0.05
    done
    echo "$tree"
}

# Every popup menu of the driver that is on the screen, as "X Y" of its top left corner, one a
# line.
tray_menus() {
    local id x y
    window_tree |
        awk '/^     0x/ && /\("zarnicdriver" "ZarnicDriver"\)/ {split($NF, at, "+"); print $1, at[2], at[3]}' |
        while read -r id x y; do
            if viewable "$id"; then
                echo "$x $y"
            fi
        done
}

# Made but not yet mapped, a window takes no pointer input.
viewable() {
    xwininfo -id "$1" 2>/dev/null | grep -q "Map State: IsViewable"
}

tray_menus_up() {
    [ "$(tray_menus | wc -l)" = "$1" ]
}

# The icon is a window of the driver inside the tray host's, below the root's own windows.
tray_icon_shown() {
    local id
    id=$(window_tree | awk '/^        +0x/ && /\("zarnicdriver" "ZarnicDriver"\)/ {print $1; exit}')
    [ -n "$id" ] && viewable "$id"
}

# The pointer rests on item $1 of the menu at $2, $3 (below its 48-pixel banner, 24 pixels an
# item) until a submenu is up beside it. It moves a little each time: the menu may take the
# first motion for the pointer coming in.
hover_until_submenu() {
    local y=$(($3 + 48 + 24 * $1 + 12)) nudge=0
    for _ in $(seq 300); do
        "$xkeygrab" move $(($2 + 40 + nudge)) "$y"
        tray_menus_up 2 && return 0
        nudge=$((2 - nudge))
        sleep 0.2
    done
    echo "FAIL: submenu $1 did not open" >&2
    exit 1
}

tray_menu_open() {
    local x y
    # The icon sits in the first slot of the tray host along the screen's top left edge.
    "$xkeygrab" click 12 12
    wait_for tray_menus_up 1
    read -r x y <<<"$(tray_menus)"
    hover_until_submenu "$1" "$x" "$y"
    read -r submenu_x submenu_y <<<"$(tray_menus | grep -vx "$x $y" | head -1)"
}

tray_menu_choose() {
    "$xkeygrab" click $((submenu_x + 40)) $((submenu_y + 24 * $1 + 12))
    wait_for tray_menus_up 0
}

tray_menu_dismiss() {
    "$xkeygrab" click 900 700
    wait_for tray_menus_up 0
}
