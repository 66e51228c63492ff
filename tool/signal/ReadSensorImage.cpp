#include "ReadSensorImage.h"

#include "HidCommands.h"

int ReadSensorImage(SensorImage& destination, int sensor) {
    constexpr int kImageArea = 0;
    for (int row = 0; row < kImageRows; ++row) {
        if (imageRun == 0 && adjustRun == 0) {
            return 0;
        }
        const int offset = row * kImageColumns;
        if (HidReadBulk(destination.data() + offset, kImageColumns, offset, sensor, kImageArea) !=
            HidOk) {
            return -1;
        }
    }
    return 0;
}
