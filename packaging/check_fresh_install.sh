#!/usr/bin/env bash
# Installs the Debian package on a fresh Debian 12 and shows that it works there.
#
#   sudo packaging/check_fresh_install.sh [PACKAGE.deb] [CHROOT_FOLDER]
#
# What it does:
#   1. debootstrap a minimal Debian 12 (bookworm, variant minbase) into CHROOT_FOLDER (default: a
#      new folder below /var/tmp); with SEED=FOLDER it copies that untouched debootstrap tree
#      instead, which saves the download when the check runs again.
#   2. `apt install ./PACKAGE.deb` in it (default: build-package/corvane_*.deb, from
#      `./setup.sh package`): apt pulls exactly the package's dependencies.
#   3. As a normal user of the chroot, with QT_QPA_PLATFORM=offscreen and nothing else installed:
#      starts /usr/bin/zarnicdriver (its banner pictures and language file from
#      /usr/share/zarnicdriver, libzarnic.so loaded from the private library folder, the frame
#      absent), /usr/bin/corvane (its texts from /usr/share/corvane/language.lang in English and
#      in Chinese; "Device not detected.") and /usr/bin/frameprobe (exit 1: no frame).
#   4. Then installs xvfb, xauth and dbus into the chroot as test tools only, and starts both
#      programs again on an X server with a session bus: the driver's notice on a second start
#      in both languages, and a screenshot of the full tool (saved beside the chroot folder as
#      CHROOT_FOLDER.corvane.png).
#   5. Runs lintian on the package on this machine (installed first when missing).
# It prints what the programs printed and ends with status 0 only when every check passed.
#
# Needs: root (debootstrap, chroot, mounts of /proc and /dev), network access to
# http://deb.debian.org/debian (MIRROR=URL for another mirror), about 500 MB of disk.
# Takes 1.5 to 4.5 minutes here (longer on a slow mirror): debootstrap up to 2, the package with
# its 187 dependencies up to 1, the test tools and the program runs about 1, lintian under 1. The chroot folder is left in place
# (mounts undone) for a look afterwards; remove it with rm -rf once done.
# Not part of the CTest suite (slow, network, root); the suite's install_layout test checks the
# installed tree quickly.
set -euo pipefail
cd "$(dirname "$0")/.."

[ "$(id -u)" -eq 0 ] || { echo "needs root (debootstrap, chroot, mounts)" >&2; exit 2; }
deb=${1:-$(ls build-package/corvane_*.deb 2>/dev/null | tail -1)}
[ -f "$deb" ] || { echo "no package: build it with ./setup.sh package" >&2; exit 2; }
deb=$(realpath "$deb")
root=${2:-$(mktemp -d /var/tmp/corvane-chroot-XXXXXX)}
mirror=${MIRROR:-http://deb.debian.org/debian}
start=$(date +%s)

failures=0
check() {  # check WHAT COMMAND...: runs COMMAND, says ok or FAIL
    local what=$1
    shift
    if "$@"; then
        echo "ok: $what"
    else
        echo "FAIL: $what"
        failures=$((failures + 1))
    fi
}
step() { echo; echo "== $* ($(($(date +%s) - start)) s)"; }

host_missing=()
for p in debootstrap lintian; do
    command -v "$p" >/dev/null || host_missing+=("$p")
done
if [ ${#host_missing[@]} -gt 0 ]; then
    DEBIAN_FRONTEND=noninteractive apt-get install -y -qq "${host_missing[@]}" >/dev/null
fi

step "a fresh Debian 12 in $root"
if [ -n "${SEED:-}" ]; then
    rm -rf "$root"
    cp -a "$SEED" "$root"
else
    debootstrap --variant=minbase bookworm "$root" "$mirror" >"$root.debootstrap.log"
fi

mounted=()
unmount_all() {
    local m
    for m in "${mounted[@]}"; do
        umount -R "$m" 2>/dev/null || umount -lR "$m" || true
    done
    mounted=()
}
trap unmount_all EXIT
mount -t proc proc "$root/proc" && mounted+=("$root/proc")
mount --rbind /dev "$root/dev" && mount --make-rslave "$root/dev" && mounted=("$root/dev" "${mounted[@]}")
# Services stay down in the chroot; the package starts none anyway.
printf '#!/bin/sh\nexit 101\n' >"$root/usr/sbin/policy-rc.d"
chmod +x "$root/usr/sbin/policy-rc.d"
in_root() { chroot "$root" env -i PATH=/usr/sbin:/usr/bin:/sbin:/bin DEBIAN_FRONTEND=noninteractive "$@"; }

step "apt install ./$(basename "$deb")"
cp "$deb" "$root/tmp/"
before=$(in_root dpkg-query -W -f='${Package}\n' | wc -l)
in_root apt-get update -qq
in_root sh -c "cd /tmp && apt install -y -q ./$(basename "$deb")" >"$root.apt.log" 2>&1 ||
    { tail -20 "$root.apt.log"; exit 1; }
after=$(in_root dpkg-query -W -f='${Package}\n' | wc -l)
echo "packages: $before before, $after after (the package and $((after - before - 1)) dependencies)"
in_root dpkg-query -W -f='${Package} ${Version} ${Status}\n' corvane
check "Depends: $(in_root dpkg-query -W -f='${Depends}' corvane)" true
in_root ldd /usr/bin/zarnicdriver | grep -E 'varnex|not found' || true
check "every library of the programs is found" \
    sh -c "! chroot '$root' ldd /usr/bin/zarnicdriver /usr/bin/corvane /usr/bin/frameprobe \
           /usr/lib/x86_64-linux-gnu/zarnicdriver/libzarnic.so | grep -q 'not found'"

# A user of the chroot with a session of its own.
in_root useradd -m -u 4242 tester 2>/dev/null || true
run_dir=/tmp/run-tester
mkdir -p "$root$run_dir" && chown 4242:4242 "$root$run_dir" && chmod 700 "$root$run_dir"
# The user's command line up to the command: started in the background as it stands, so that $!
# is the program itself (chroot and env exec it) and a signal to $! reaches the program.
as_tester=(chroot --userspec=4242:4242 "$root" env -i PATH=/usr/bin:/bin HOME=/home/tester
           USER=tester XDG_RUNTIME_DIR=$run_dir LANG=C.UTF-8
           ZARNICDRIVER_UI_REPORT=1 CORVANE_UI_REPORT=1)
as_user() {  # as_user SECONDS COMMAND...: runs COMMAND as tester, ended after SECONDS
    local seconds=$1
    shift
    "${as_tester[@]}" timeout -s TERM "$seconds" "$@"
}
home=$root/home/tester

wait_until() {  # wait_until SECONDS COMMAND...: polls COMMAND every 0.2 s
    local tries=$(($1 * 5))
    shift
    until "$@"; do
        tries=$((tries - 1))
        [ "$tries" -gt 0 ] || return 1
        sleep 0.2
    done
}

step "zarnicdriver from /usr/bin, offscreen, no frame"
# The first start of a Qt program in a fresh system builds the font cache: wait for the state the
# checks need instead of a fixed time.
"${as_tester[@]}" QT_QPA_PLATFORM=offscreen /usr/bin/zarnicdriver \
    >"$root.driver1.out" 2>"$root.driver1.err" &
driver=$!
wait_until 30 test -s "$root$run_dir/zarnic-device-state" || true
wait_until 30 test -s "$home/.local/share/Corvane/language.lang" || true
kill -TERM "$driver"
rc=0
wait "$driver" || rc=$?
cat "$root.driver1.out" "$root.driver1.err"
check "driver ended cleanly on SIGTERM (exit $rc)" test "$rc" -eq 0
check "language file copied from /usr/share/zarnicdriver" \
    cmp -s "$root/usr/share/zarnicdriver/ZarnicDriver_language.ini" \
        "$home/.local/share/Lodrin/ZarnicDriver_language.ini"
check "banner pictures from /usr/share/zarnicdriver/bk" \
    grep -q 'banner pictures: 3 from "/usr/share/zarnicdriver/bk"' "$root.driver1.err"
check "libzarnic.so loaded: frame state published as absent (0)" \
    grep -qx 0 "$root$run_dir/zarnic-device-state"
check "the driver handed its language to /usr/bin/corvane, which copied its language file" \
    cmp -s "$root/usr/share/corvane/language.lang" "$home/.local/share/Corvane/language.lang"

step "corvane from /usr/bin, offscreen, no frame: the launcher of a 16-point calibration"
run_tool() {  # run_tool NAME ARGS...: the launcher until it shows a message (at most 30 s)
    local name=$1
    shift
    "${as_tester[@]}" QT_QPA_PLATFORM=offscreen /usr/bin/corvane "$@" \
        >"$root.$name.out" 2>"$root.$name.err" &
    local tool=$!
    wait_until 30 grep -q '^message: ' "$root.$name.out" || true
    kill -TERM "$tool"
    wait "$tool" || true
    cat "$root.$name.out"
}
run_tool tool-en -a -16adjust
run_tool tool-zh -b -16adjust
check "English text from the language file" grep -qx "message: Device not detected." "$root.tool-en.out"
check "Chinese text from the language file" grep -qx "message: 未检测到设备。" "$root.tool-zh.out"

step "frameprobe from /usr/bin"
rc=0
as_user 10 /usr/bin/frameprobe || rc=$?
check "frameprobe: exit 1, no frame" test "$rc" -eq 1

step "test tools into the chroot (after the package): xvfb xauth dbus"
in_root apt-get install -y -q --no-install-recommends xvfb xauth dbus >"$root.tools.log" 2>&1 ||
    { tail -20 "$root.tools.log"; exit 1; }

step "both programs on an X server (Xvfb) with a session bus"
# One session: Xvfb, a session bus, the driver, a second driver start, then the tool's window.
cat >"$root/tmp/x-session.sh" <<'EOF'
#!/bin/sh
# Runs inside xvfb-run and dbus-run-session as the chroot's user.
/usr/bin/zarnicdriver >/tmp/run-tester/driver.out 2>/tmp/run-tester/driver.err &
driver=$!
# Up once it owns its name on the session bus; a second start then shows the notice dialog.
up() {
    dbus-send --session --print-reply=literal --dest=org.freedesktop.DBus / \
        org.freedesktop.DBus.NameHasOwner string:org.lodrin.ZarnicDriver 2>/dev/null | grep -q true
}
for _ in $(seq 300); do up && break; sleep 0.1; done
echo "second start (Chinese):"
timeout 20 /usr/bin/zarnicdriver 2>/dev/null
sed -i 's/^LanguageSelect=0$/LanguageSelect=1/' "$HOME/.local/share/Lodrin/ZarnicDriver_language.ini"
echo "second start (English):"
timeout 20 /usr/bin/zarnicdriver 2>/dev/null
kill -TERM "$driver"
wait "$driver"
echo "driver ended with $? after SIGTERM"
# The full tool in English (a language-only start stores the language first).
/usr/bin/corvane -a 2>/dev/null
printf 'wait 1500\ngrab AdjustSignal /tmp/run-tester/corvane.png\n' >/tmp/run-tester/steps
CORVANE_UI_SCRIPT=/tmp/run-tester/steps timeout 30 /usr/bin/corvane 2>/dev/null &
tool=$!
for _ in $(seq 200); do [ -s /tmp/run-tester/corvane.png ] && break; sleep 0.1; done
kill "$tool"
EOF
chmod +x "$root/tmp/x-session.sh"
as_user 90 xvfb-run -a -s "-screen 0 1280x800x24" dbus-run-session -- /tmp/x-session.sh \
    >"$root.xsession.out" 2>"$root.xsession.err" || true
cat "$root.xsession.out"
grep -v '^$' "$root$run_dir/driver.err" | head -5 || true
check "second start in Chinese: the notice from the language file" \
    grep -qx 'dialog: CMYDialogAbout "白板驱动" 白板驱动正在运行！' "$root.xsession.out"
check "second start in English: the notice from the language file" \
    grep -qx 'dialog: CMYDialogAbout "Whiteboard driver" The whiteboard driver is running!' \
        "$root.xsession.out"
check "driver ended cleanly on SIGTERM" grep -qx "driver ended with 0 after SIGTERM" "$root.xsession.out"
if [ -s "$root$run_dir/corvane.png" ]; then
    cp "$root$run_dir/corvane.png" "$root.corvane.png"
fi
check "screenshot of the full tool under Xvfb: $root.corvane.png" test -s "$root.corvane.png"

unmount_all
step "lintian $(basename "$deb")"
lintian "$deb" 2>&1 | grep -v 'running with root privileges' | tee "$root.lintian.txt" || true
errors=$(grep -c '^E:' "$root.lintian.txt" || true)
warnings=$(grep -c '^W:' "$root.lintian.txt" || true)
echo "lintian: $errors errors, $warnings warnings"
check "lintian reports no error" test "$errors" -eq 0

step "done: $failures failed check(s); chroot left in $root, logs beside it"
[ "$failures" -eq 0 ]
