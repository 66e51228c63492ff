/*
 * Defines the shared flags, all starting at 0 except stretch, which starts at 3 as in the user
 * layout.
 */
#include "SignalFlags.h"

std::atomic<int> imageRun{0};
std::atomic<int> adjustRun{0};

std::atomic<int> saveRequest{0};
std::atomic<int> backgroundRequest{0};
std::atomic<int> frameReady{0};
std::atomic<int> adjustSucceeded{0};
std::atomic<int> displayOn{0};
std::atomic<int> stretch{3};

bool AcquisitionRunning() {
    return imageRun != 0 || adjustRun != 0;
}

void StopAcquisition() {
    imageRun = 0;
    adjustRun = 0;
}
