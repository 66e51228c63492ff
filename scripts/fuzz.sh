#!/usr/bin/env bash
# The long fuzz run: every target of the fuzz build (build-fuzz/, the `fuzz` preset) for RUNS
# inputs (default one million) over its seeds, one target after another on one core. New inputs
# gather in build-fuzz/fuzz-long/TARGET/corpus, whatever a target finds (the failing input) in
# build-fuzz/fuzz-long/TARGET/ beside its log. Exit status 1 when a target found something.
#   scripts/fuzz.sh [RUNS] [TARGET...]
set -uo pipefail
cd "$(dirname "$0")/.."
root=$PWD
runs=${1:-1000000}
shift || true
list=build-fuzz/tests/fuzz/targets.txt
if [ ! -f "$list" ]; then
    echo "no fuzz build: run ./setup.sh build fuzz first" >&2
    exit 2
fi
status=0
while read -r name options; do
    if [ $# -gt 0 ] && [[ " $* " != *" $name "* ]]; then
        continue
    fi
    work=$root/build-fuzz/fuzz-long/$name
    mkdir -p "$work/corpus"
    start=$(date +%s)
    # shellcheck disable=SC2086  # the options are separate words
    if "$root/build-fuzz/tests/fuzz/fuzz_$name" $options -runs="$runs" -timeout=10 \
        -artifact_prefix="$work/" -print_final_stats=1 \
        "$work/corpus" "$root/tests/fuzz/corpus/$name" </dev/null >"$work/log" 2>&1; then
        result="no crash, leak or sanitizer report"
    else
        result="FOUND a fault: see $work/log"
        status=1
    fi
    done_runs=$(grep -o 'stat::number_of_executed_units: *[0-9]*' "$work/log" | grep -o '[0-9]*$')
    echo "$name: ${done_runs:-?} inputs in $(($(date +%s) - start)) s, $result"
done <"$list"
exit $status
