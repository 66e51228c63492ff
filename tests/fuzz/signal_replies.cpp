// The frame's answers during the automatic signal adjustment of a sensor: the line start
// (command 17), the signal value (18), the image rows (bulk reads, command 0), the band rows found
// in them and the exposure (16). The first byte picks the sensor.
#include "AutoAdjustSensor.h"
#include "FuzzHid.h"
#include "SignalFlags.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    FuzzHid::Start();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0) {
        return 0;
    }
    FuzzHid::Feed(data + 1, size - 1);
    adjustRun = 1;
    AutoAdjustSensor(data[0] & 1);
    StopAcquisition();
    return 0;
}
