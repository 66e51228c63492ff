#!/usr/bin/env bash
# Screenshots of the driver's tray menu under Xvfb with a tray host, in each shipped language:
# the menu alone, then with its language and calibration submenus open. The driver runs against
# the simulated frame. PNG files go to the folder given (default ./tray-shots).
# Needs a build (./setup.sh build), Xvfb, trayer and ImageMagick's import.
set -euo pipefail
source_dir=$(cd "$(dirname "$0")/.." && pwd)
build=$source_dir/build
out=$(realpath -m "${1:-tray-shots}")
mkdir -p "$out"
source "$source_dir/tests/lib/driver_desktop.sh"
desktop_start
pointer() { "$build/tests/driver/xkeygrab" "$@"; }
# The menu opens at the click; its items are 24 pixels high below the 48-pixel banner.
item_y() { echo $((12 + 4 + 48 + 24 * $1 + 12)); }

for language in 0 1; do
    mkdir -p "$XDG_DATA_HOME/Lodrin"
    sed "s/^LanguageSelect=.*/LanguageSelect=$language/" \
        "$build/driver/ZarnicDriver_language.ini" >"$XDG_DATA_HOME/Lodrin/ZarnicDriver_language.ini"
    start_driver
    # The tray icon sits in the tray host's first slot.
    wait_for sh -c 'xwininfo -root -tree | grep -q "\"ZarnicDriver\": (\"zarnicdriver\""'
    for view in menu language calibration; do
        pointer click 12 12 1
        sleep 1
        case $view in
        language) pointer move 50 "$(item_y 2)"; sleep 0.3; pointer move 52 "$(item_y 2)" ;;
        calibration) pointer move 50 "$(item_y 1)"; sleep 0.3; pointer move 52 "$(item_y 1)" ;;
        esac
        sleep 1
        import -window root -crop 420x300+0+0 "$out/tray-menu-$language-$view.png"
        # Escape closes the menu without a command.
        pointer click 600 600 1
        sleep 0.5
    done
    stop_driver
done
echo "screenshots in $out"
