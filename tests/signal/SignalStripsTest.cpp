#include <gtest/gtest.h>

#include <random>

#include "ReferenceStrips.h"
#include "SignalStrips.h"

namespace {

using SignalStrips::CurveMode;

constexpr QRgb kWhite = 0xFFFFFFFF;
constexpr QRgb kGrid = SignalStrips::kLeftGridColour;

SensorImage Filled(std::uint8_t level) {
    SensorImage image;
    image.fill(level);
    return image;
}

SensorImage Random(unsigned seed) {
    std::mt19937 random(seed);
    SensorImage image;
    for (auto& pixel : image) {
        pixel = std::uint8_t(random());
    }
    return image;
}

SignalSettings Settings(std::uint8_t bandRow, int columnStart, int columnEnd) {
    SignalSettings settings;
    settings.bandRow.fill(bandRow);
    settings.columnStart = columnStart;
    settings.columnEnd = columnEnd;
    return settings;
}

// The rows of one column of a curve strip, top to bottom, as colours.
std::vector<QRgb> Column(const QImage& strip, int column) {
    std::vector<QRgb> colours;
    for (int y = 0; y < strip.height(); ++y) {
        colours.push_back(strip.pixel(column, y));
    }
    return colours;
}

// Where the first pixel of colour is in a column, or -1.
int FirstRowOf(const QImage& strip, int column, QRgb colour) {
    for (int y = 0; y < strip.height(); ++y) {
        if (strip.pixel(column, y) == colour) {
            return y;
        }
    }
    return -1;
}

struct StripCase {
    const char* name;
    SensorImage live;
    SensorImage background;
    SignalSettings settings;
    int stretch;
};

// Failure messages name the case instead of dumping its bytes.
void PrintTo(const StripCase& c, std::ostream* os) {
    *os << c.name;
}

class StripsMatchReference : public ::testing::TestWithParam<StripCase> {};

// The painter's strips are the per-pixel strips, pixel for pixel, in every curve mode.
TEST_P(StripsMatchReference, PixelForPixel) {
    const StripCase& c = GetParam();
    EXPECT_EQ(SignalStrips::ImageStrip(c.live, c.settings, c.stretch),
              ReferenceStrips::ImageStrip(c.live, c.settings, c.stretch));
    for (CurveMode mode : {CurveMode::None, CurveMode::Shadow, CurveMode::Difference}) {
        EXPECT_EQ(SignalStrips::CurveStrip(c.live, c.background, c.settings, mode, kGrid),
                  ReferenceStrips::CurveStrip(c.live, c.background, c.settings, mode, kGrid))
            << int(mode);
    }
}

SignalSettings MixedBandRows() {
    SignalSettings settings = Settings(0, 37, 590);
    for (int column = 0; column < kImageColumns; ++column) {
        settings.bandRow[column] = std::uint8_t((column / kBandWidth) % (kLastBandRow + 1));
    }
    return settings;
}

INSTANTIATE_TEST_SUITE_P(
    Cases, StripsMatchReference,
    ::testing::Values(StripCase{"RandomUserLayout", Random(1), Random(2), MixedBandRows(), 3},
                      StripCase{"RandomOneRowEach", Random(3), Random(4), MixedBandRows(), 1},
                      StripCase{"TallStretch", Random(5), Random(5), Settings(21, 0, 639), 7},
                      StripCase{"FullColumnRange", Filled(255), Filled(0), Settings(0, 0, 639), 2},
                      // Band rows and columns from a damaged record stay inside the strips.
                      StripCase{"OutOfRangeSettings", Random(6), Random(7),
                                Settings(255, 700, 65535), 3},
                      StripCase{"NoRows", Random(8), Random(9), Settings(4, 0, 639), 0}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(SignalStrips, CurveRowsFollowTheLevel) {
    struct Case {
        int level;
        int topRow;
    };
    // 765 is no bar (row 77), 0 the full strip; 675 is 225 / 3.3 = 68; 764 a bar of one row.
    for (const Case& c :
         {Case{0, 0}, Case{765, 77}, Case{675, 68}, Case{3, 0}, Case{764, 76}, Case{1530, 154}}) {
        EXPECT_EQ(SignalStrips::CurveTopRow(c.level), c.topRow) << c.level;
    }
}

TEST(SignalStrips, ShadowOfAnUnchangedImageCoversTheBackgroundBar) {
    const SensorImage image = Filled(100);  // 765 - 300 = 465, 155 / 3.3 = 46
    const QImage strip =
        SignalStrips::CurveStrip(image, image, Settings(3, 0, 639), CurveMode::Shadow, kGrid);
    EXPECT_EQ(FirstRowOf(strip, 10, SignalStrips::kLiveBarColour), 46);
    EXPECT_EQ(FirstRowOf(strip, 10, SignalStrips::kBackgroundBarColour), -1);
    const QImage difference =
        SignalStrips::CurveStrip(image, image, Settings(3, 0, 639), CurveMode::Difference, kGrid);
    EXPECT_EQ(FirstRowOf(difference, 10, SignalStrips::kLiveBarColour), -1);
}

TEST(SignalStrips, DarkerLiveImageShowsInBothModes) {
    // On their band window (rows 3 to 5) column 100 is 30 darker than the background and
    // column 200 is 20 darker.
    const SensorImage background = Filled(200);
    SensorImage live = background;
    for (int row = 3; row < 6; ++row) {
        live[row * kImageColumns + 100] = 170;
        live[row * kImageColumns + 200] = 180;
    }
    const SignalSettings settings = Settings(3, 0, 639);

    const QImage difference =
        SignalStrips::CurveStrip(live, background, settings, CurveMode::Difference, kGrid);
    std::vector<QRgb> expected(SignalStrips::kCurveRows, kWhite);
    std::fill(expected.begin() + 68, expected.end(), SignalStrips::kLiveBarColour);  // 9 rows
    for (int y : SignalStrips::kGridRows) {
        expected[y] = kGrid;
    }
    EXPECT_EQ(Column(difference, 100), expected);

    // Shadow: the background bar (765 - 600, from row 16) shows above the live bar (765 - 540,
    // from row 22).
    const QImage shadow =
        SignalStrips::CurveStrip(live, background, settings, CurveMode::Shadow, kGrid);
    EXPECT_EQ(FirstRowOf(shadow, 200, SignalStrips::kBackgroundBarColour), 16);
    EXPECT_EQ(FirstRowOf(shadow, 200, SignalStrips::kLiveBarColour), 22);
}

TEST(SignalStrips, MarksShowBandRowsAndTheColumnRange) {
    const SignalSettings settings = Settings(4, 20, 600);
    const QImage strip = SignalStrips::ImageStrip(Filled(50), settings, 3);
    ASSERT_EQ(strip.size(), QSize(640, 72));
    const QRgb grey = qRgb(50, 50, 50);
    // columnStart has the band mark and the line, columnEnd only the line.
    EXPECT_EQ(strip.pixel(20, 12), SignalStrips::kMarkColour);
    EXPECT_EQ(strip.pixel(20, 40), SignalStrips::kMarkColour);
    EXPECT_EQ(strip.pixel(599, 12), SignalStrips::kMarkColour);
    EXPECT_EQ(strip.pixel(599, 13), grey);
    EXPECT_EQ(strip.pixel(600, 40), SignalStrips::kMarkColour);
    EXPECT_EQ(strip.pixel(601, 12), grey);
    EXPECT_EQ(strip.pixel(19, 12), grey);
}

}  // namespace
