/*
 * Builds the two pictures of one sensor at 640 columns. The first is a grey image strip with each
 * row repeated stretch times, carrying red marks for the band rows and the column range. The
 * second is a curve strip with one bar per column, computed from the three-row window of that
 * column's band. Both use lookup tables that are built once. A bar is drawn from a level down to
 * the bottom row, and a lower level gives a taller bar.
 */
#include "SignalStrips.h"

#include <algorithm>
#include <array>
#include <cstring>

namespace SignalStrips {

namespace {

// Three pixels of 255 sum to this; the levels plotted run from 0 to twice this.
constexpr int kWindowFullLevel = 3 * 255;
constexpr int kLevelCount = 2 * kWindowFullLevel + 1;

// Grey pixels and bar tops are looked up rather than computed per pixel.
struct Tables {
    std::array<QRgb, 256> grey;
    std::array<std::uint8_t, kLevelCount> barTop;
    Tables() {
        for (int p = 0; p < 256; ++p) {
            grey[p] = qRgb(p, p, p);
        }
        for (int level = 0; level < kLevelCount; ++level) {
            // Level 0 gives row 0, a full bar. Level 765 gives 255 / 3.3 → row 77, one past the
            // last row, so no bar. Level 1530 gives row 154, also no bar.
            barTop[level] = std::uint8_t(std::min(int((level / 3) / 3.3), 255));
        }
    }
};

const Tables& tables() {
    // A function-local static is built on the first call only, and its initialisation is
    // thread-safe.
    static const Tables instance;
    return instance;
}

// A band row from the record may be anything; the window must stay inside the image.
int WindowTopRow(const SignalSettings& settings, int column) {
    return std::min<int>(settings.bandRow[column], kLastBandRow);
}

int WindowSum(const SensorImage& image, int topRow, int column) {
    const std::uint8_t* pixel = image.data() + topRow * kImageColumns + column;
    // Sums three vertically adjacent pixels of the column, top row first, giving 0–765.
    return pixel[0] + pixel[kImageColumns] + pixel[2 * kImageColumns];
}

void DrawBar(const std::array<QRgb*, kCurveRows>& rows, int column, int level, QRgb colour) {
    for (int y = CurveTopRow(level); y < kCurveRows; ++y) {
        rows[y][column] = colour;
    }
}

void DrawMarks(QImage& strip, const SignalSettings& settings, int stretch) {
    const int height = strip.height();
    const int start = std::min<int>(settings.columnStart, kImageColumns);
    const int end = std::min<int>(settings.columnEnd, kImageColumns);
    for (int column = start; column < end; ++column) {
        // The mark goes on the first display row of its image row. bandRow is not clamped here, so
        // marks that land below the strip are skipped.
        const int y = settings.bandRow[column] * stretch;
        if (y < height) {
            reinterpret_cast<QRgb*>(strip.scanLine(y))[column] = kMarkColour;
        }
    }
    for (int y = 0; y < height; ++y) {
        QRgb* line = reinterpret_cast<QRgb*>(strip.scanLine(y));
        // Each column limit draws a full-height line; a limit of 640 or more draws nothing.
        for (int column : {int(settings.columnStart), int(settings.columnEnd)}) {
            if (column < kImageColumns) {
                line[column] = kMarkColour;
            }
        }
    }
}

}  // namespace

int CurveTopRow(int level) {
    return tables().barTop[std::clamp(level, 0, kLevelCount - 1)];
}

QImage ImageStrip(const SensorImage& live, const SignalSettings& settings, int stretch) {
    if (stretch < 1) {
        return QImage();
    }
    QImage strip(kImageColumns, kImageRows * stretch, QImage::Format_RGB32);
    const auto& grey = tables().grey;
    const std::size_t rowBytes = kImageColumns * sizeof(QRgb);
    for (int row = 0; row < kImageRows; ++row) {
        QRgb* first = reinterpret_cast<QRgb*>(strip.scanLine(row * stretch));
        const std::uint8_t* pixel = live.data() + row * kImageColumns;
        for (int column = 0; column < kImageColumns; ++column) {
            first[column] = grey[pixel[column]];
        }
        for (int repeat = 1; repeat < stretch; ++repeat) {
            // Each image row is converted once and then copied stretch − 1 times; stretch 3 gives
            // 72 display rows.
            std::memcpy(strip.scanLine(row * stretch + repeat), first, rowBytes);
        }
    }
    DrawMarks(strip, settings, stretch);
    return strip;
}

QImage CurveStrip(const SensorImage& live, const SensorImage& background,
                  const SignalSettings& settings, CurveMode mode, QRgb gridColour) {
    QImage strip(kImageColumns, kCurveRows, QImage::Format_RGB32);
    strip.fill(Qt::white);
    std::array<QRgb*, kCurveRows> rows;
    for (int y = 0; y < kCurveRows; ++y) {
        rows[y] = reinterpret_cast<QRgb*>(strip.scanLine(y));
    }
    if (mode != CurveMode::None) {
        for (int column = 0; column < kImageColumns; ++column) {
            const int top = WindowTopRow(settings, column);
            const int liveSum = WindowSum(live, top, column);
            const int backgroundSum = WindowSum(background, top, column);
            if (mode == CurveMode::Shadow) {
                // A white window (sum 765) gives level 0 and fills the column; a black one gives
                // 765 and no bar. The live bar is drawn over the background bar, so the background
                // colour shows only where its bar reaches higher.
                DrawBar(rows, column, kWindowFullLevel - backgroundSum, kBackgroundBarColour);
                DrawBar(rows, column, kWindowFullLevel - liveSum, kLiveBarColour);
            } else {
                // Equal images give level 765 and no bar. A live window darker by 330 gives level
                // 435, row 435 / 3 / 3.3 → 43, a bar of 34 rows. A brighter live window gives no
                // bar.
                DrawBar(rows, column, kWindowFullLevel + liveSum - backgroundSum, kLiveBarColour);
            }
        }
    }
    // Drawn after the bars, so the grid lines stay visible across them.
    for (int y : kGridRows) {
        std::fill_n(rows[y], kImageColumns, gridColour);
    }
    return strip;
}

}  // namespace SignalStrips
