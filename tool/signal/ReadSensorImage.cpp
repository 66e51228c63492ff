/*
 * Reads row by row, so clearing both run flags stops the read between rows.
 */
#include "ReadSensorImage.h"

#include "HidCommands.h"
#include "SignalFlags.h"

int ReadSensorImage(SensorImage& destination, int sensor) {
    constexpr int kImageArea = 0;
    for (int row = 0; row < kImageRows; ++row) {
        if (!AcquisitionRunning()) {
            return 0;
        }
        const int offset = row * kImageColumns;
        // AcquisitionRunning is also handed to the bulk read so that it can end early.
        if (HidReadBulk(destination.data() + offset, kImageColumns, offset, sensor, kImageArea,
                        AcquisitionRunning) != HidOk) {
            return -1;
        }
    }
    return 0;
}
