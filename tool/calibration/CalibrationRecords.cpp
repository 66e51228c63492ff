/*
 * Prepares the 16 grid samples for the solver. It reorders them from column to row order,
 * renumbers them and mirrors the rows for the Right camera. Each record is then reduced to one
 * object in entry 0, and CentresOf collects the centres of those objects. PickCalibrationBlob
 * tells corners by pointNo, so it relies on the numbering that RenumberRowOrder sets.
 */
#include "CalibrationRecords.h"

#include <algorithm>
#include <cstdlib>
#include <utility>

namespace {

constexpr int kSide = 4;
constexpr int kLineMiddle = 320;

bool IsGridCorner(int pointNo) {
    return pointNo == 1 || pointNo == kSide || pointNo == kGridPointCount - kSide + 1 ||
           pointNo == kGridPointCount;
}

// Only the five stored objects are walked, whatever count a record carries.
int ChosenObject(const SensorCapture& record) {
    const int objects = std::min<int>(record.count, kMaxObjects);
    int chosen = 0;
    if (IsGridCorner(record.pointNo)) {
        // The strict comparison keeps the earlier object on a tie: centres 500, 200 and 440 lie
        // 180, 120 and 120 from 320, so object 1 wins.
        for (int k = 1; k < objects; ++k) {
            if (std::abs(record.blobs[k].centre - kLineMiddle) <
                std::abs(record.blobs[chosen].centre - kLineMiddle)) {
                chosen = k;
            }
        }
        return chosen;
    }
    return WidestObject(record);
}

}  // namespace

int WidestObject(const SensorCapture& record) {
    const int objects = std::min<int>(record.count, kMaxObjects);
    auto width = [&record](int k) {
        return std::abs(record.blobs[k].right - record.blobs[k].left);
    };
    int chosen = 0;
    for (int k = 1; k < objects; ++k) {
        // With >=, a later object of equal width replaces the earlier one.
        if (width(k) >= width(chosen)) {
            chosen = k;
        }
    }
    return chosen;
}

void TransposeToRowOrder(Captures& captures) {
    for (int r = 0; r < kSide; ++r) {
        for (int c = r + 1; c < kSide; ++c) {
            // Only pairs above the diagonal are swapped, so each pair moves once; index 1 (column
            // 0, row 1) trades places with index 4.
            std::swap(captures[kSide * r + c], captures[kSide * c + r]);
        }
    }
}

void RenumberRowOrder(Captures& captures) {
    for (int i = 0; i < kGridPointCount; ++i) {
        captures[i].pointNo = std::uint8_t(i + 1);
    }
}

void MirrorRows(Captures& captures) {
    for (int r = 0; r < kSide; ++r) {
        std::swap(captures[kSide * r], captures[kSide * r + 3]);
        std::swap(captures[kSide * r + 1], captures[kSide * r + 2]);
    }
}

void PickCalibrationBlob(Captures& captures) {
    for (int i = 0; i < kGridPointCount; ++i) {
        SensorCapture& record = captures[i];
        // With one object or none, entry 0 stays as it was.
        if (record.count >= 2) {
            record.blobs[0] = record.blobs[ChosenObject(record)];
        }
    }
}

SensorCentres CentresOf(const Captures& captures) {
    SensorCentres centres{};
    for (int i = 0; i < kGridPointCount; ++i) {
        centres[i] = captures[i].blobs[0].centre;
    }
    return centres;
}
