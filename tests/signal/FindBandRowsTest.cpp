#include <gtest/gtest.h>

#include <algorithm>

#include "FindBandRows.h"

namespace {

struct Window {
    int band;
    int topRow;
    std::uint8_t level;
};

struct BandCase {
    const char* name;
    std::vector<Window> windows;  // lit three-row windows on a black image
    BandRows expected;
};

// Failure messages name the case instead of dumping its bytes.
void PrintTo(const BandCase& c, std::ostream* os) {
    *os << c.name;
}

// Expected rows as steps: each (band, row) holds from that band up to the next step.
BandRows Steps(std::initializer_list<std::pair<int, std::uint8_t>> steps) {
    BandRows rows{};
    for (const auto& [first, row] : steps) {
        std::fill(rows.begin() + first, rows.end(), row);
    }
    return rows;
}

SensorImage Paint(const std::vector<Window>& windows) {
    SensorImage image{};
    for (const Window& window : windows) {
        for (int row = window.topRow; row < window.topRow + 3; ++row) {
            for (int column = 0; column < kBandWidth; ++column) {
                image[row * kImageColumns + window.band * kBandWidth + column] = window.level;
            }
        }
    }
    return image;
}

class FindBandRowsTest : public ::testing::TestWithParam<BandCase> {};

TEST_P(FindBandRowsTest, PicksTheBrightestWindowOfEachBand) {
    const BandCase& c = GetParam();
    BandRows rows;
    rows.fill(0xAA);
    FindBandRows(Paint(c.windows), rows);
    EXPECT_EQ(rows, c.expected);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, FindBandRowsTest,
    ::testing::Values(
        BandCase{"AllBlack", {}, Steps({{0, 0}})},
        // Dark bands take the row of the band before them, through several bands.
        BandCase{"DarkBandsCarryTheRowBefore", {{0, 7, 200}, {5, 2, 90}}, Steps({{0, 7}, {5, 2}})},
        BandCase{"LowestWindowAtTheBottom", {{3, 21, 255}}, Steps({{0, 0}, {3, 21}})},
        BandCase{"EqualWindowsKeepTheLowerRow", {{0, 15, 100}, {0, 3, 100}}, Steps({{0, 3}})},
        // A brighter window wins over a dimmer one further up; overlapping windows are summed.
        BandCase{"BrighterWins", {{0, 2, 100}, {0, 12, 101}}, Steps({{0, 12}})},
        // A fully white band: every window has the largest sum, the first one wins.
        BandCase{"SaturatedBand",
                 {{0, 5, 40},
                  {1, 0, 255},
                  {1, 3, 255},
                  {1, 6, 255},
                  {1, 9, 255},
                  {1, 12, 255},
                  {1, 15, 255},
                  {1, 18, 255},
                  {1, 21, 255}},
                 Steps({{0, 5}, {1, 0}})}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
