// The frame's answers to command 14 (touch samples), through the device link, decoded and then
// taken apart as a calibration takes its captures.
#include "CalibrationRecords.h"
#include "FuzzHid.h"
#include "TouchSample.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    FuzzHid::Start();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    FuzzHid::Feed(data, size);
    Captures left{};
    Captures right{};
    for (int point = 0; point < kMaxCalibrationPoints; ++point) {
        if (!ReadTouchSample(point, left[point], right[point])) {
            break;
        }
    }
    PickCalibrationBlob(left);
    PickCalibrationBlob(right);
    CentresOf(left);
    CentresOf(right);
    return 0;
}
