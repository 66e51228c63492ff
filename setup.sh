#!/usr/bin/env bash
# Installs what the build, the tests and the programs need, builds, then runs one job:
#   ./setup.sh demo [frame.json]   the setting tool (or, for now, the frame probe) on the simulated frame
#   ./setup.sh test [preset]       the whole test suite through CTest (preset: default, asan, tsan);
#                                  with the default preset also the short runs of the fuzz targets
#   ./setup.sh fuzz [RUNS] [TARGET...]  the long fuzz run: each target for RUNS inputs (1000000)
#   ./setup.sh build [preset]      install and build only
#   ./setup.sh package             the Debian package build-package/corvane_VERSION_ARCH.deb (CPack)
set -euo pipefail
cd "$(dirname "$0")"

packages=(
    build-essential cmake ninja-build pkg-config git
    qtbase5-dev libqt5svg5-dev
    libhidapi-dev libxtst-dev libx11-dev libdbus-1-dev
    libgtest-dev libgmock-dev libbenchmark-dev
    clang libclang-rt-14-dev
    xvfb xauth x11-apps x11-utils trayer imagemagick dbus libglib2.0-bin fonts-noto-cjk
)

install_missing() {
    local missing=()
    for p in "${packages[@]}"; do
        dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
    done
    [ ${#missing[@]} -eq 0 ] && return 0
    echo "Installing: ${missing[*]}"
    local sudo=()
    [ "$(id -u)" -ne 0 ] && sudo=(sudo)
    "${sudo[@]}" env DEBIAN_FRONTEND=noninteractive apt-get update -qq
    "${sudo[@]}" env DEBIAN_FRONTEND=noninteractive apt-get install -y -qq --no-install-recommends "${missing[@]}"
}

build() {
    local preset=$1
    local extra=()
    # CI treats every warning as an error.
    [ "${CI:-}" = "true" ] && extra+=(-DCORVANE_WERROR=ON)
    cmake --preset "$preset" "${extra[@]}" >/dev/null
    cmake --build --preset "$preset" -j "$(nproc)"
}

job=${1:-test}
case "$job" in
    demo)
        install_missing
        build default
        exec ./scripts/demo.sh "${@:2}"
        ;;
    test)
        preset=${2:-default}
        install_missing
        build "$preset"
        ctest --preset "$preset" -j "$(nproc)" -LE long
        # The fuzz targets need clang (libFuzzer): a build of their own, each run briefly.
        if [ "$preset" = default ]; then
            build fuzz
            ctest --preset fuzz -j "$(nproc)"
        fi
        ;;
    fuzz)
        install_missing
        build fuzz
        exec ./scripts/fuzz.sh "${@:2}"
        ;;
    build)
        install_missing
        build "${2:-default}"
        ;;
    package)
        # The package's dependencies come from dpkg-shlibdeps, which needs file as well.
        packages+=(dpkg-dev file)
        install_missing
        build package
        (cd build-package && cpack -G DEB)
        ls -l build-package/*.deb
        ;;
    *)
        echo "usage: $0 demo|test [preset]|fuzz [runs] [target...]|build [preset]|package" >&2
        exit 2
        ;;
esac
