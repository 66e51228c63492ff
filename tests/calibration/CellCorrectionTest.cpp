#include "CellCorrection.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

struct CorrectionCase {
    const char* name;
    CellCorners measured;
    CellCorners truth;
    SensorModel::CellWords words;
};

// Coefficients are stored as trunc(h * 2^20 + 0.5): a negative h is rounded towards zero by the
// half, so h5 = -5 is stored as -5242879.
const CorrectionCase kCorrectionCases[] = {
    {"measured on target",
     {{{110, 38}, {670, 38}, {110, 376}, {670, 376}}},
     {{{110, 38}, {670, 38}, {110, 376}, {670, 376}}},
     {1048576, 0, 0, 0, 1048576, 0, 0, 0}},
    {"stretched and moved",
     {{{0, 0}, {100, 0}, {0, 100}, {100, 100}}},
     {{{10, -5}, {210, -5}, {10, 295}, {210, 295}}},
     {2097152, 0, 10485760, 0, 3145728, -5242879, 0, 0}},
};

TEST(CellCorrection, StoresTheMapOfSimpleCells) {
    for (const CorrectionCase& c : kCorrectionCases) {
        EXPECT_EQ(CellCorrection(c.measured, c.truth), c.words) << c.name;
    }
}

// A perspective cell: the stored map takes each measured corner onto its true corner, as closely
// as coefficients in steps of 2^-20 allow (h6 and h7 are near 1e-5 here).
TEST(CellCorrection, MapsPerspectiveCornersOntoTheirTargets) {
    const CellCorners measured{{{103, 41}, {676, 35}, {98, 380}, {681, 371}}};
    const CellCorners truth{{{110, 38}, {670, 38}, {110, 376}, {670, 376}}};
    const std::optional<SensorModel::CellWords> words = CellCorrection(measured, truth);
    ASSERT_TRUE(words);
    std::array<double, 8> h;
    for (int i = 0; i < 8; ++i) {
        h[i] = (*words)[i] / 1048576.0;
    }
    for (int k = 0; k < 4; ++k) {
        const double u = measured[k].x;
        const double v = measured[k].y;
        const double w = h[6] * u + h[7] * v + 1;
        EXPECT_NEAR((h[0] * u + h[1] * v + h[2]) / w, truth[k].x, 0.5) << "corner " << k;
        EXPECT_NEAR((h[3] * u + h[4] * v + h[5]) / w, truth[k].y, 0.5) << "corner " << k;
    }
}

struct UnsolvableCase {
    const char* name;
    CellCorners measured;
    CellCorners truth;
};

const UnsolvableCase kUnsolvableCases[] = {
    {"all corners on one point",
     {{{5, 5}, {5, 5}, {5, 5}, {5, 5}}},
     {{{110, 38}, {670, 38}, {110, 376}, {670, 376}}}},
    {"corners on one line",
     {{{0, 0}, {10, 10}, {20, 20}, {30, 30}}},
     {{{110, 38}, {670, 38}, {110, 376}, {670, 376}}}},
    {"targets all on one point",
     {{{110, 38}, {670, 38}, {110, 376}, {670, 376}}},
     {{{0, 0}, {0, 0}, {0, 0}, {0, 0}}}},
    {"coefficient beyond 32 bits",
     {{{0, 0}, {1, 0}, {0, 1}, {1, 1}}},
     {{{0, 0}, {30000, 0}, {0, 30000}, {30000, 30000}}}},
};

TEST(CellCorrection, GivesNoneWhenTheCellHasNoStorableMap) {
    for (const UnsolvableCase& c : kUnsolvableCases) {
        EXPECT_FALSE(CellCorrection(c.measured, c.truth)) << c.name;
    }
}

}  // namespace
