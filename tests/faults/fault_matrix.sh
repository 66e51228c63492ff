#!/usr/bin/env bash
# The fault matrix: each job of the real corvane against a simulated frame that suffers one
# fault at one request of the job (fault_row.sh runs a row). Rows run two at a time, each with
# its own daemon, socket, data folder and X display.
# Arguments: framesim, stand-in library, corvane, make_firmware, zarnicdriver, xkeygrab, set
# (short or full), and optionally a pattern that picks rows by their text.
#
# A row: job, fault, step (CODE:N, the N-th request of command code CODE counted from the
# program's start), the expected outcome (fault_row.sh) and, for a set, where it runs:
# "short" rows run in both sets, "full" rows only in the full one.
#   Command codes: 0 bulk image read, 5 work mode, 8/9 firmware part write/erase, 10 memory
#   read, 11 memory write, 12 memory erase, 13 capture reset, 14 touch sample, 16/18 sensor
#   signal, 22 restart.
#   Faults: unplug; replug (unplug, then plug in while the job runs); wrong-echo (one reply for
#   another command first); refuse (one refusal); refuse-3, refuse-10 (a run of refusals);
#   refuse-all (every command refused); refuse-20s (every command refused for 12 s);
#   fail-read / fail-write (21 failed transfers in a row, one more than a transfer's retries);
#   latency (every transfer held 3.5 s, beyond what the link waits).
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
framesim=$1 standin=$2 corvane=$3 make_firmware=$4 driver=$5 xkeygrab=$6 set=$7 pattern=${8:-}

matrix() {
    cat <<'ROWS'
# job        fault       step   expected  set
# Adjust Signal and its store in the full tool: the record read at start (61 reads), the first
# bulk read, the store's erase, first, middle and last write, the read-back.
signal       unplug      0:1    failed    short
signal       unplug      11:30  backup    short
signal       replug      11:30  settled   full
signal       wrong-echo  0:1    ok        short
signal       wrong-echo  11:30  ok        short
signal       refuse      0:1    failed    short
signal       refuse      12:1   ok        short
signal       refuse      11:30  ok        short
signal       refuse-all  11:1   backup    short
signal       fail-read   0:1    failed    short
signal       fail-read   11:30  ok        short
signal       fail-write  18:1   failed    short
signal       fail-write  11:61  ok        full
signal       latency     0:1    failed    short
signal       latency     11:30  settled   full
# System settings (-sysset): the settings read, the erase, the write, the work mode after it.
sysset       unplug      10:1   lost      short
sysset       unplug      11:1   sysfailed short
sysset       replug      12:1   sysfailed full
sysset       wrong-echo  10:1   ok        short
sysset       wrong-echo  11:1   ok        full
sysset       refuse      10:1   ok        short
sysset       refuse      11:1   ok        short
sysset       fail-read   10:1   ok        short
sysset       fail-write  11:1   ok        short
sysset       fail-write  5:4    ok        full
sysset       latency     12:1   ok        short
# Firmware update (-update): the version read (10:1), the restart into the update state, the first
# part's erase, its first and middle piece, the second part, the read-back, the header words, the
# restart back.
# A frame lost in the middle is left waiting for its firmware: the launcher says it is gone and
# ends (-update on the frame plugged back in finishes the job).
update       unplug      9:1    lost      short
update       unplug      8:47   lost      short
update       replug      11:30  lost      full
update       wrong-echo  8:1    ok        short
update       wrong-echo  10:2   ok        full
update       refuse      8:47   failed    short
update       refuse      11:64  failed    full
update       fail-read   10:2   failed    short
update       fail-write  8:47   failed    short
# The closing restart is not looked at: the image is written and read back whole, so the
# update is complete and the frame starts it at its next power-on.
update       fail-write  22:2   ok        full
update       latency     22:1   lost      full
# Boundary (-setaxis, the finger on the four targets): the first touch sample, the record read,
# the store's erase, middle write and read-back, the work mode at the end.
boundary     unplug      14:1   gone      short
boundary     unplug      11:30  backup    short
boundary     replug      12:1   either    full
boundary     wrong-echo  14:1   ok        short
boundary     wrong-echo  11:30  ok        full
boundary     refuse      10:1   ok        short
boundary     refuse      11:30  ok        short
boundary     fail-read   10:30  ok        short
boundary     fail-read   10:62  ok        full
boundary     fail-write  12:1   ok        short
boundary     fail-write  5:2    ok        full
boundary     latency     14:1   ok        full
boundary     latency     11:30  ok        short
# 16-point calibration (-16adjust): the capture reset, a sample, the record read, the store's
# erase, middle write and read-back, the work mode at the end.
calibration  unplug      13:1   gone      short
calibration  unplug      14:400 gone      full
calibration  unplug      11:30  backup    short
calibration  replug      11:30  settled   full
calibration  wrong-echo  14:400 ok        short
calibration  wrong-echo  11:30  ok        full
calibration  refuse      10:1   ok        short
calibration  refuse      11:30  ok        short
calibration  fail-read   10:30  ok        full
calibration  fail-read   10:62  ok        short
calibration  fail-write  12:1   ok        short
calibration  fail-write  5:2    ok        full
calibration  latency     14:400 ok        full
calibration  latency     11:30  ok        short
# Key calibration (-key, the finger on the nine key corners): the record read at start, the
# capture reset, a sample, the record read for the store, the erase, middle write, read-back.
key          unplug      14:200 gone      short
key          unplug      11:30  backup    short
key          replug      11:30  settled   full
key          wrong-echo  14:200 ok        short
key          wrong-echo  11:30  ok        full
key          refuse      10:1   norecord  short
key          refuse      10:62  ok        short
key          refuse      11:30  ok        full
key          fail-read   10:90  ok        short
key          fail-write  12:1   ok        short
key          latency     14:200 ok        short
key          latency     11:30  settled   full
# The key test after the keys are stored (command 21 asks for the key touched): its first and a
# later request.
keytest      unplug      21:1   gone      short
keytest      replug      21:3   either    full
keytest      wrong-echo  21:3   ok        short
keytest      refuse      21:3   ok        short
keytest      fail-read   21:3   ok        short
keytest      fail-write  21:1   ok        full
keytest      latency     21:3   ok        short
# A run of refusals during each job's store (3 right after the erase, 10 from the fifth write)
# is outlived within the store's time budget: the job ends stored.
signal       refuse-3    11:1   ok        short
signal       refuse-10   11:5   ok        short
sysset       refuse-3    11:1   ok        short
sysset       refuse-10   12:1   ok        short
boundary     refuse-3    11:1   ok        short
boundary     refuse-10   11:5   ok        short
calibration  refuse-3    11:1   ok        short
calibration  refuse-10   11:5   ok        short
key          refuse-3    11:1   ok        short
key          refuse-10   11:5   ok        short
# Refusals that outlast the budget: the new record is not stored and the old one goes back
# once the frame takes writes again (the refusals end before the put-back gives up).
calibration  refuse-20s  11:1   kept      short
# A frame plugged back in may be taken up again before the launcher misses it, so a job that
# shows targets may go on to the end or close (either).
# The full set adds every fault at the job's first, middle, store (the job's record read, the
# store's read of the record it replaces, erase, first and last write) and last requests. The
# store ends in whichever outcome the fault's timing gives (settled), each checked against the
# frame and the backup; where the work mode
# after the key store is refused, the frame stays in the tool's mode and the key test sees no
# key (blind); a frame lost at the key job's first record read is taken for one without a
# valid record (norecord): a record read is not told apart from a record without its tag.
signal       replug      0:1    failed    full
signal       refuse-all  0:1    failed    full
signal       fail-write  0:1    failed    full
signal       unplug      0:25   failed    full
signal       replug      0:25   failed    full
signal       wrong-echo  0:25   ok        full
signal       refuse      0:25   failed    full
signal       refuse-all  0:25   failed    full
signal       fail-read   0:25   failed    full
signal       fail-write  0:25   failed    full
signal       latency     0:25   failed    full
signal       unplug      18:1   failed    full
signal       replug      18:1   failed    full
signal       wrong-echo  18:1   ok        full
signal       refuse      18:1   failed    full
signal       refuse-all  18:1   failed    full
signal       fail-read   18:1   failed    full
signal       latency     18:1   failed    full
signal       unplug      16:2   failed    full
signal       replug      16:2   failed    full
signal       wrong-echo  16:2   ok        full
signal       refuse      16:2   failed    full
signal       refuse-all  16:2   failed    full
signal       fail-read   16:2   failed    full
signal       fail-write  16:2   failed    full
signal       latency     16:2   failed    full
signal       unplug      12:1   failed    full
signal       replug      12:1   failed    full
signal       wrong-echo  12:1   ok        full
signal       refuse-all  12:1   failed    full
signal       fail-read   12:1   ok        full
signal       fail-write  12:1   ok        full
signal       latency     12:1   ok        full
signal       unplug      11:1   backup    full
signal       replug      11:1   settled   full
signal       wrong-echo  11:1   ok        full
signal       refuse      11:1   ok        full
signal       fail-read   11:1   ok        full
signal       fail-write  11:1   ok        full
signal       latency     11:1   ok        full
signal       unplug      11:61  backup    full
signal       replug      11:61  settled   full
signal       wrong-echo  11:61  ok        full
signal       refuse      11:61  ok        full
signal       refuse-all  11:61  backup    full
signal       fail-read   11:61  ok        full
signal       latency     11:61  ok        full
signal       unplug      10:63  kept      full
signal       replug      10:63  settled   full
signal       wrong-echo  10:63  ok        full
signal       refuse      10:63  ok        full
signal       refuse-all  10:63  kept      full
signal       fail-read   10:63  ok        full
signal       fail-write  10:63  ok        full
signal       latency     10:63  ok        full
signal       unplug      10:123 kept      full
signal       replug      10:123 settled   full
signal       wrong-echo  10:123 ok        full
signal       refuse      10:123 ok        full
signal       refuse-all  10:123 kept      full
signal       fail-read   10:123 ok        full
signal       fail-write  10:123 ok        full
signal       latency     10:123 ok        full
sysset       unplug      5:1    gone      full
sysset       replug      5:1    ok        full
sysset       wrong-echo  5:1    ok        full
sysset       refuse      5:1    ok        full
sysset       refuse-all  5:1    settled   full
sysset       fail-read   5:1    ok        full
sysset       fail-write  5:1    ok        full
sysset       latency     5:1    settled   full
sysset       replug      10:1   either    full
sysset       refuse-all  10:1   settled   full
sysset       fail-write  10:1   ok        full
sysset       latency     10:1   settled   full
sysset       unplug      5:2    gone      full
sysset       replug      5:2    either    full
sysset       wrong-echo  5:2    ok        full
sysset       refuse      5:2    ok        full
sysset       refuse-all  5:2    settled   full
sysset       fail-read   5:2    ok        full
sysset       fail-write  5:2    ok        full
sysset       latency     5:2    settled   full
sysset       unplug      12:1   gone      full
sysset       wrong-echo  12:1   ok        full
sysset       refuse      12:1   ok        full
sysset       refuse-all  12:1   settled   full
sysset       fail-read   12:1   ok        full
sysset       fail-write  12:1   ok        full
sysset       replug      11:1   settled   full
sysset       refuse-all  11:1   settled   full
sysset       fail-read   11:1   ok        full
sysset       latency     11:1   ok        full
sysset       unplug      5:4    ok        full
sysset       replug      5:4    ok        full
sysset       wrong-echo  5:4    ok        full
sysset       refuse      5:4    ok        full
sysset       refuse-all  5:4    ok        full
sysset       fail-read   5:4    ok        full
sysset       latency     5:4    ok        full
update       unplug      22:1   lost      full
update       wrong-echo  22:1   ok        full
update       refuse      22:1   failed    full
update       refuse-all  22:1   failed    full
update       fail-read   22:1   ok        full
update       fail-write  22:1   failed    full
update       replug      9:1    lost      full
update       wrong-echo  9:1    ok        full
update       refuse      9:1    failed    full
update       refuse-all  9:1    failed    full
update       fail-read   9:1    failed    full
update       fail-write  9:1    failed    full
update       latency     9:1    failed    full
update       unplug      12:1   lost      full
update       replug      12:1   lost      full
update       wrong-echo  12:1   ok        full
update       refuse      12:1   failed    full
update       refuse-all  12:1   failed    full
update       fail-read   12:1   failed    full
update       fail-write  12:1   failed    full
update       latency     12:1   failed    full
update       unplug      8:1    lost      full
update       replug      8:1    lost      full
update       refuse      8:1    failed    full
update       refuse-all  8:1    failed    full
update       fail-read   8:1    failed    full
update       fail-write  8:1    failed    full
update       latency     8:1    failed    full
update       unplug      8:94   lost      full
update       replug      8:94   lost      full
update       wrong-echo  8:94   ok        full
update       refuse      8:94   failed    full
update       refuse-all  8:94   failed    full
update       fail-read   8:94   failed    full
update       fail-write  8:94   failed    full
update       latency     8:94   failed    full
update       unplug      11:1   lost      full
update       replug      11:1   lost      full
update       wrong-echo  11:1   ok        full
update       refuse      11:1   failed    full
update       refuse-all  11:1   failed    full
update       fail-read   11:1   failed    full
update       fail-write  11:1   failed    full
update       latency     11:1   failed    full
update       unplug      10:2   lost      full
update       replug      10:2   lost      full
update       refuse      10:2   failed    full
update       refuse-all  10:2   failed    full
update       fail-write  10:2   failed    full
update       latency     10:2   failed    full
update       unplug      10:84  lost      full
update       replug      10:84  lost      full
update       wrong-echo  10:84  ok        full
update       refuse      10:84  failed    full
update       refuse-all  10:84  failed    full
update       fail-read   10:84  failed    full
update       fail-write  10:84  failed    full
update       latency     10:84  failed    full
update       unplug      11:64  lost      full
update       replug      11:64  lost      full
update       wrong-echo  11:64  ok        full
update       refuse-all  11:64  failed    full
update       fail-read   11:64  failed    full
update       fail-write  11:64  failed    full
update       latency     11:64  failed    full
update       unplug      22:2   ok        full
update       replug      22:2   ok        full
update       wrong-echo  22:2   ok        full
update       refuse      22:2   ok        full
update       refuse-all  22:2   ok        full
update       fail-read   22:2   ok        full
update       latency     22:2   ok        full
boundary     unplug      13:1   gone      full
boundary     replug      13:1   either    full
boundary     wrong-echo  13:1   ok        full
boundary     refuse      13:1   ok        full
boundary     refuse-all  13:1   ok        full
boundary     fail-read   13:1   ok        full
boundary     fail-write  13:1   ok        full
boundary     latency     13:1   ok        full
boundary     unplug      14:100 gone      full
boundary     replug      14:100 either    full
boundary     wrong-echo  14:100 ok        full
boundary     refuse      14:100 ok        full
boundary     refuse-all  14:100 ok        full
boundary     fail-read   14:100 ok        full
boundary     fail-write  14:100 ok        full
boundary     latency     14:100 ok        full
boundary     unplug      10:1   gone      full
boundary     replug      10:1   either    full
boundary     wrong-echo  10:1   ok        full
boundary     refuse-all  10:1   settled   full
boundary     fail-read   10:1   settled   full
boundary     fail-write  10:1   settled   full
boundary     latency     10:1   settled   full
boundary     unplug      10:61  gone      full
boundary     replug      10:61  either    full
boundary     wrong-echo  10:61  ok        full
boundary     refuse      10:61  settled   full
boundary     refuse-all  10:61  settled   full
boundary     fail-read   10:61  settled   full
boundary     fail-write  10:61  settled   full
boundary     latency     10:61  settled   full
boundary     unplug      12:1   gone      full
boundary     wrong-echo  12:1   ok        full
boundary     refuse      12:1   ok        full
boundary     refuse-all  12:1   settled   full
boundary     fail-read   12:1   ok        full
boundary     latency     12:1   settled   full
boundary     unplug      11:1   settled   full
boundary     replug      11:1   settled   full
boundary     wrong-echo  11:1   ok        full
boundary     refuse      11:1   ok        full
boundary     refuse-all  11:1   settled   full
boundary     fail-read   11:1   ok        full
boundary     fail-write  11:1   ok        full
boundary     latency     11:1   settled   full
boundary     unplug      11:61  settled   full
boundary     replug      11:61  settled   full
boundary     wrong-echo  11:61  ok        full
boundary     refuse      11:61  ok        full
boundary     refuse-all  11:61  settled   full
boundary     fail-read   11:61  ok        full
boundary     fail-write  11:61  ok        full
boundary     latency     11:61  settled   full
boundary     unplug      10:62  settled   full
boundary     replug      10:62  either    full
boundary     wrong-echo  10:62  ok        full
boundary     refuse      10:62  ok        full
boundary     refuse-all  10:62  settled   full
boundary     fail-write  10:62  ok        full
boundary     latency     10:62  settled   full
boundary     unplug      10:122 settled   full
boundary     replug      10:122 either    full
boundary     wrong-echo  10:122 ok        full
boundary     refuse      10:122 ok        full
boundary     refuse-all  10:122 settled   full
boundary     fail-read   10:122 ok        full
boundary     fail-write  10:122 ok        full
boundary     latency     10:122 settled   full
boundary     unplug      5:2    ok        full
boundary     replug      5:2    either    full
boundary     wrong-echo  5:2    ok        full
boundary     refuse      5:2    ok        full
boundary     refuse-all  5:2    ok        full
boundary     fail-read   5:2    ok        full
boundary     latency     5:2    ok        full
calibration  replug      13:1   either    full
calibration  wrong-echo  13:1   ok        full
calibration  refuse      13:1   ok        full
calibration  refuse-all  13:1   ok        full
calibration  fail-read   13:1   ok        full
calibration  fail-write  13:1   ok        full
calibration  latency     13:1   ok        full
calibration  unplug      14:1   gone      full
calibration  replug      14:1   either    full
calibration  wrong-echo  14:1   ok        full
calibration  refuse      14:1   ok        full
calibration  refuse-all  14:1   ok        full
calibration  fail-read   14:1   ok        full
calibration  fail-write  14:1   ok        full
calibration  latency     14:1   ok        full
calibration  unplug      10:1   gone      full
calibration  replug      10:1   either    full
calibration  wrong-echo  10:1   ok        full
calibration  refuse-all  10:1   settled   full
calibration  fail-read   10:1   settled   full
calibration  fail-write  10:1   settled   full
calibration  latency     10:1   settled   full
calibration  unplug      10:61  gone      full
calibration  replug      10:61  either    full
calibration  wrong-echo  10:61  ok        full
calibration  refuse      10:61  settled   full
calibration  refuse-all  10:61  settled   full
calibration  fail-read   10:61  settled   full
calibration  fail-write  10:61  settled   full
calibration  latency     10:61  settled   full
calibration  unplug      12:1   gone      full
calibration  replug      12:1   either    full
calibration  wrong-echo  12:1   ok        full
calibration  refuse      12:1   ok        full
calibration  refuse-all  12:1   settled   full
calibration  fail-read   12:1   ok        full
calibration  latency     12:1   settled   full
calibration  unplug      11:1   settled   full
calibration  replug      11:1   settled   full
calibration  wrong-echo  11:1   ok        full
calibration  refuse      11:1   ok        full
calibration  refuse-all  11:1   settled   full
calibration  fail-read   11:1   ok        full
calibration  fail-write  11:1   ok        full
calibration  latency     11:1   settled   full
calibration  unplug      11:61  settled   full
calibration  replug      11:61  settled   full
calibration  wrong-echo  11:61  ok        full
calibration  refuse      11:61  ok        full
calibration  refuse-all  11:61  settled   full
calibration  fail-read   11:61  ok        full
calibration  fail-write  11:61  ok        full
calibration  latency     11:61  settled   full
calibration  unplug      10:62  settled   full
calibration  replug      10:62  either    full
calibration  wrong-echo  10:62  ok        full
calibration  refuse      10:62  ok        full
calibration  refuse-all  10:62  settled   full
calibration  fail-write  10:62  ok        full
calibration  latency     10:62  settled   full
calibration  unplug      10:122 settled   full
calibration  replug      10:122 either    full
calibration  wrong-echo  10:122 ok        full
calibration  refuse      10:122 ok        full
calibration  refuse-all  10:122 settled   full
calibration  fail-read   10:122 ok        full
calibration  fail-write  10:122 ok        full
calibration  latency     10:122 settled   full
calibration  unplug      5:2    ok        full
calibration  replug      5:2    either    full
calibration  wrong-echo  5:2    ok        full
calibration  refuse      5:2    ok        full
calibration  refuse-all  5:2    ok        full
calibration  fail-read   5:2    ok        full
calibration  latency     5:2    ok        full
key          unplug      10:1   norecord  full
key          replug      10:1   norecord  full
key          wrong-echo  10:1   ok        full
key          refuse-all  10:1   norecord  full
key          fail-read   10:1   norecord  full
key          fail-write  10:1   norecord  full
key          latency     10:1   norecord  full
key          unplug      13:1   gone      full
key          replug      13:1   either    full
key          wrong-echo  13:1   ok        full
key          refuse      13:1   ok        full
key          refuse-all  13:1   ok        full
key          fail-read   13:1   ok        full
key          fail-write  13:1   ok        full
key          latency     13:1   ok        full
key          unplug      14:1   gone      full
key          replug      14:1   either    full
key          wrong-echo  14:1   ok        full
key          refuse      14:1   ok        full
key          refuse-all  14:1   ok        full
key          fail-read   14:1   ok        full
key          fail-write  14:1   ok        full
key          latency     14:1   ok        full
key          unplug      10:62  gone      full
key          replug      10:62  either    full
key          wrong-echo  10:62  ok        full
key          refuse-all  10:62  settled   full
key          fail-read   10:62  settled   full
key          fail-write  10:62  settled   full
key          latency     10:62  settled   full
key          unplug      12:1   gone      full
key          replug      12:1   either    full
key          wrong-echo  12:1   ok        full
key          refuse      12:1   ok        full
key          refuse-all  12:1   settled   full
key          fail-read   12:1   ok        full
key          latency     12:1   settled   full
key          unplug      11:1   settled   full
key          replug      11:1   settled   full
key          wrong-echo  11:1   ok        full
key          refuse      11:1   ok        full
key          refuse-all  11:1   settled   full
key          fail-read   11:1   ok        full
key          fail-write  11:1   ok        full
key          latency     11:1   settled   full
key          unplug      11:61  settled   full
key          replug      11:61  settled   full
key          wrong-echo  11:61  ok        full
key          refuse      11:61  ok        full
key          refuse-all  11:61  settled   full
key          fail-read   11:61  ok        full
key          fail-write  11:61  ok        full
key          latency     11:61  settled   full
key          unplug      10:123 settled   full
key          replug      10:123 either    full
key          wrong-echo  10:123 ok        full
key          refuse      10:123 ok        full
key          refuse-all  10:123 settled   full
key          fail-read   10:123 ok        full
key          fail-write  10:123 ok        full
key          latency     10:123 settled   full
key          unplug      10:183 settled   full
key          replug      10:183 either    full
key          wrong-echo  10:183 ok        full
key          refuse      10:183 ok        full
key          refuse-all  10:183 settled   full
key          fail-read   10:183 ok        full
key          fail-write  10:183 ok        full
key          latency     10:183 settled   full
key          unplug      5:2    ok        full
key          replug      5:2    either    full
key          wrong-echo  5:2    ok        full
key          refuse      5:2    blind     full
key          refuse-all  5:2    blind     full
key          fail-read   5:2    ok        full
key          fail-write  5:2    blind     full
key          latency     5:2    ok        full
keytest      replug      21:1   either    full
keytest      wrong-echo  21:1   ok        full
keytest      refuse      21:1   ok        full
keytest      refuse-all  21:1   ok        full
keytest      fail-read   21:1   ok        full
keytest      latency     21:1   ok        full
keytest      unplug      21:3   either    full
keytest      refuse-all  21:3   ok        full
keytest      fail-write  21:3   ok        full
keytest      unplug      5:3    ok        full
keytest      replug      5:3    either    full
keytest      wrong-echo  5:3    ok        full
keytest      refuse      5:3    ok        full
keytest      refuse-all  5:3    ok        full
keytest      fail-read   5:3    ok        full
keytest      fail-write  5:3    ok        full
keytest      latency     5:3    ok        full
# The driver (driver_fault_row.sh) sends the frame no requests: it opens the frame and reads its
# input reports, so only the frame's loss reaches it, once it holds the frame open (device
# thread) and while an edge key is held down (key thread).
# A fault at the store's read-back, after the last write: the frame may hold the new record
# while the job could not confirm it.
signal       unplug      10:150 unconfirmed full
signal       refuse-all  10:150 unconfirmed full
boundary     unplug      10:150 unconfirmed full
boundary     refuse-all  10:150 unconfirmed full
calibration  unplug      10:150 unconfirmed full
calibration  refuse-all  10:150 unconfirmed full
driver       unplug      open   absent    short
driver       replug      open   present   short
driverkey    unplug      open   absent    full
driverkey    replug      open   present   short
ROWS
}

# The rows of the set, picked by the pattern.
rows() {
    matrix | grep -v '^#' | awk -v set="$set" '$5 == "short" || set == "full"' |
        grep -E -- "${pattern:-.}" || true
}

fixtures=$(mktemp -d)
trap 'rm -rf "$fixtures"' EXIT
source "$here/../lib/framesim_env.sh"

# The factory's frame with a distinct byte in every record offset the frame does not power on
# with, so that any byte a job writes over shows.
prepare_fixtures() {
    (
        source "$here/../lib/record_env.sh"
        framesim_setup "$framesim" "$standin"
        framesim_start
        framesim_stop
        fill_record_with_distinct_bytes
        cp "$flash" "$fixtures/factory.bin"
        # The key jobs start on a frame the tool has calibrated.
        if rows | grep -q '^key'; then
            source "$here/../lib/finger_robot.sh"
            corvane_setup "$corvane"
            trap 'corvane_kill; framesim_stop; xvfb_stop; rm -rf "$work"' EXIT
            xvfb_start 1920 1080
            framesim_start
            start_corvane "" -16adjust
            finger_robot "$work/stdout" "$corvane_pid"
            finish_corvane
            framesim_stop
            cp "$flash" "$fixtures/calibrated.bin"
        fi
    )
    "$make_firmware" "$fixtures/firmware.bin" 3000 2000 2.5.300 >/dev/null
}

prepare_fixtures
started=$(date +%s)
total=$(rows | wc -l)
echo "fault matrix ($set): $total rows"
# Each row prints its line or its failure; the failures are counted at the end.
rows | awk '{print $1, $2, $3, $4}' |
    xargs -P 2 -L 1 bash -c '
        case $7 in
        driver*) "$0/driver_fault_row.sh" "$1" "$2" "$4" "$5" "${@: -4}" ;;
        *) "$0/fault_row.sh" "$1" "$2" "$3" "$6" "${@: -4}" ;;
        esac 2>&1 || echo "ROW FAILED: ${*: -4}"' "$here" "$framesim" "$standin" "$corvane" \
        "$driver" "$xkeygrab" "$fixtures" | tee "$fixtures/results"
failed=$(grep -c '^ROW FAILED' "$fixtures/results" || true)
echo "fault matrix ($set): $total rows, $failed failed, $(($(date +%s) - started)) s"
[ "$failed" -eq 0 ]
