#include "LensTable.h"

#include <gtest/gtest.h>

#include <cctype>
#include <ostream>
#include <string>

#include "ReferenceSolver.h"

namespace {

struct AngleCase {
    const char* name;
    double position;  // pixels
    double angle;     // degrees
};

void PrintTo(const AngleCase& c, std::ostream* out) {
    *out << c.name;
}

constexpr double K = kDegreesPerLensStep;

// Table positions in pixels: t[0] = 5, t[1] = 14, t[95] = 622, t[96] = 632.
const AngleCase kAngleCases[] = {
    {"first entry", 5.0, 0.0},
    {"second entry", 14.0, K},
    {"inside the first segment", 9.5, 0.5 * K},
    {"below the table, on the first segment's line", 4.0, -1.0 * K / 9},
    {"far below the table", -40.0, -45.0 * K / 9},
    {"last entry equals the limit from below", 632.0, 96 * K},
    {"just below the last entry", 631.5, (9.5 / 10 + 95) * K},
    {"above the table, on the last segment's line", 640.0, (18.0 / 10 + 95) * K},
};

class LensAngleCase : public testing::TestWithParam<AngleCase> {};

TEST_P(LensAngleCase, GivesTheTableAngle) {
    EXPECT_NEAR(LensAngle(GetParam().position), GetParam().angle, 1e-12);
}

INSTANTIATE_TEST_SUITE_P(Positions, LensAngleCase, testing::ValuesIn(kAngleCases),
                         [](const testing::TestParamInfo<AngleCase>& info) {
                             std::string name = info.param.name;
                             for (char& c : name) {
                                 c = std::isalnum(static_cast<unsigned char>(c)) ? c : '_';
                             }
                             return name;
                         });

// The triangulation looks the angle up for centre / 2 + shift: a whole number of half pixels
// from a 16-bit centre and a 16-bit shift. Every one of them must give the very double that the
// step-by-step table search gives; so must positions between the half pixels.
TEST(LensAngle, LookupMatchesTheTableSearchBitForBit) {
    for (int halfPixels = -65536; halfPixels <= 131070; ++halfPixels) {
        const double position = halfPixels * 0.5;
        ASSERT_EQ(LensAngle(position), reference::LensAngle(position)) << position << " px";
    }
    for (double position = 0; position < 650; position += 0.0625) {
        ASSERT_EQ(LensAngle(position), reference::LensAngle(position)) << position << " px";
    }
}

TEST(LensPosition, InvertsTheAngleInsideAndBeyondTheTable) {
    for (double angle = -10; angle < 105; angle += 0.173) {
        EXPECT_NEAR(LensAngle(LensPosition(angle)), angle, 1e-9) << angle << " degrees";
    }
}

}  // namespace
