// Reads the frame's edge-key input reports through hidapi, as the driver's touch library does,
// and prints each as "kind code type keys", one a line, until it has waited MS milliseconds
// without a report. Prints "open" once the frame is open.
#include <hidapi.h>

#include <cstdio>
#include <cstdlib>

int main(int argc, char** argv) {
    const int quietMs = argc > 1 ? std::atoi(argv[1]) : 2000;
    if (hid_init() != 0) {
        return 2;
    }
    hid_device* frame = hid_open(0x0483, 0x2013, nullptr);
    if (frame == nullptr) {
        return 1;
    }
    std::printf("open\n");
    std::fflush(stdout);
    unsigned char report[64];
    for (;;) {
        const int got = hid_read_timeout(frame, report, sizeof report, quietMs);
        if (got <= 0) {
            break;
        }
        if (report[1] == 0x80) {
            std::printf("%d %d %d %d\n", report[2], report[3], report[4], report[5]);
            std::fflush(stdout);
        }
    }
    hid_close(frame);
    hid_exit();
    return 0;
}
