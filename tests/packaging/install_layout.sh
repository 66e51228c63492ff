#!/usr/bin/env bash
# The installed tree: `cmake --install` into a temporary DESTDIR puts every shipped file in its
# place and nothing else (no simulated frame, no test programs), and the installed programs find
# what they need there: the driver its language file, its banner pictures and libzarnic.so (in
# the private library folder, through its run path), the tool its language file. The hidapi
# stand-in without a daemon stands in for a machine with no frame, so both say the frame is absent.
# Arguments: build folder, source folder, hidapi stand-in, then the install folders as CMake
# knows them: prefix, bin, lib and data folders (below the prefix), the sysconf folder and the
# udev rules folder (absolute, or below the prefix).
set -euo pipefail
build=$1 source_dir=$2 standin=$(realpath "$3")
prefix=$4 bindir=$5 libdir=$6 datadir=$7 sysconfdir=$8 udevdir=$9
[[ $udevdir = /* ]] || udevdir=$prefix/$udevdir

work=$(mktemp -d)
source "$source_dir/tests/lib/driver_session.sh"
driver_pid=
tool_pid=
trap 'end_session $driver_pid $tool_pid' EXIT
fail() {
    echo "FAIL: $*" >&2
    exit 1
}

root=$work/root
DESTDIR=$root cmake --install "$build" >"$work/install.log" || fail "cmake --install: $(tail -3 "$work/install.log")"

echo "== every file in its place, and nothing else"
expected=(
    "$prefix/$bindir/corvane"
    "$prefix/$bindir/zarnicdriver"
    "$prefix/$bindir/frameprobe"
    "$prefix/$libdir/zarnicdriver/libvarnex.so"
    "$prefix/$libdir/zarnicdriver/libzarnic.so"
    "$prefix/$datadir/corvane/language.lang"
    "$prefix/$datadir/zarnicdriver/ZarnicDriver_language.ini"
    "$prefix/$datadir/applications/corvane.desktop"
    "$prefix/$datadir/applications/zarnicdriver.desktop"
    "$prefix/$datadir/metainfo/corvane.metainfo.xml"
    "$prefix/$datadir/icons/hicolor/32x32/apps/corvane.png"
    "$prefix/$datadir/man/man1/corvane.1.gz"
    "$prefix/$datadir/man/man1/zarnicdriver.1.gz"
    "$prefix/$datadir/man/man1/frameprobe.1.gz"
    "$prefix/$datadir/doc/corvane/copyright"
    "$prefix/$datadir/doc/corvane/changelog.gz"
    "$sysconfdir/xdg/autostart/zarnicdriver.desktop"
    "$udevdir/70-touchframe.rules"
)
for picture in "$source_dir"/driver/resources/bk/*.png; do
    expected+=("$prefix/$datadir/zarnicdriver/bk/$(basename "$picture")")
done
diff <(printf '%s\n' "${expected[@]}" | sed 's|//*|/|g' | sort) \
     <(cd "$root" && find . -type f -o -type l | sed 's|^\.||' | sort) ||
    fail "the installed files differ from the expected ones (< expected, > installed)"
for entry in applications/corvane.desktop applications/zarnicdriver.desktop; do
    program=$(sed -n 's/^Exec=\([^ ]*\).*/\1/p' "$root$prefix/$datadir/$entry")
    [ -x "$root$prefix/$bindir/$program" ] || fail "$entry starts $program, which is not installed"
done
cmp -s "$root$prefix/$datadir/corvane/language.lang" "$source_dir/tool/resources/language.lang" ||
    fail "the installed language.lang is not the shipped one"

bin=$(realpath "$root$prefix/$bindir")
share=$(realpath "$root$prefix/$datadir")
session_start
# Only the installed programs: nothing of the build tree on the paths.
export PATH=/usr/bin:/bin QT_QPA_PLATFORM=offscreen ZARNICDRIVER_UI_REPORT=1
unset LD_LIBRARY_PATH
# A sanitizer runtime that the stand-in needs must come first in the preload list; what Qt keeps
# until exit and what ThreadSanitizer cannot see inside Qt are ignored.
LD_PRELOAD="$(ldd "$standin" | awk '/lib(a|t|ub)san/ {printf "%s ", $3}')$standin"
export LD_PRELOAD FRAMESIM_SOCKET=$work/no-frame.sock
export LSAN_OPTIONS=suppressions=$source_dir/tests/lsan.supp
export TSAN_OPTIONS=suppressions=$source_dir/tests/tsan.supp

echo "== the installed driver: language file, banner pictures, libzarnic.so, the frame absent"
"$bin/zarnicdriver" >"$work/driver.out" 2>"$work/driver.err" &
driver_pid=$!
copied() { cmp -s "$1" "$2"; }
# The driver's copy takes the desktop's language and the language it passed to the tool.
without_choices() { grep -v '^LanguageSelect=\|^ToolLanguagePassed=' "$1"; }
copied_with_choices() { [ -e "$2" ] && cmp -s <(without_choices "$1") <(without_choices "$2"); }
wait_for copied_with_choices "$share/zarnicdriver/ZarnicDriver_language.ini" \
    "$XDG_DATA_HOME/Lodrin/ZarnicDriver_language.ini"
# libzarnic.so publishes the frame's state once the device thread has looked for the frame.
state() { [ "$(cat "$XDG_RUNTIME_DIR/zarnic-device-state" 2>/dev/null)" = "$1" ]; }
wait_for state 0
grep -qF "banner pictures: $(ls "$share/zarnicdriver/bk" | wc -l) from \"$share/zarnicdriver/bk\"" \
    "$work/driver.err" || fail "banner pictures not found: $(cat "$work/driver.err")"
[ ! -s "$work/driver.out" ] || fail "the driver showed: $(cat "$work/driver.out")"
# The driver hands its language to the installed tool beside it (corvane -a), which copies its
# own language file on that first start.
wait_for copied "$share/corvane/language.lang" "$XDG_DATA_HOME/Corvane/language.lang"
kill -TERM "$driver_pid"
rc=0
wait "$driver_pid" || rc=$?
driver_pid=
[ $rc -eq 0 ] || fail "driver exit $rc after SIGTERM: $(tail -3 "$work/driver.err")"

echo "== the installed tool: its texts in Chinese from the language file, the frame absent"
rm -rf "$XDG_DATA_HOME/Corvane"
CORVANE_UI_REPORT=1 "$bin/corvane" -b -16adjust >"$work/tool.out" 2>"$work/tool.err" &
tool_pid=$!
said() { grep -qxF "$1" "$work/tool.out"; }
wait_for said "message: 没有找到触摸框。请检查 USB 线是否插好、触摸框的访问规则是否已安装；命令 frameprobe 会显示它找到的设备。"
kill "$tool_pid"
wait "$tool_pid" 2>/dev/null || true
tool_pid=
copied "$share/corvane/language.lang" "$XDG_DATA_HOME/Corvane/language.lang" ||
    fail "the tool did not copy its shipped language file"
echo "install layout: ok"
