/*
 * Builds the signal view's two strips pixel by pixel. ImageStrip repeats each sensor row stretch
 * times in grey and draws red marks: each column's band row inside the column range, plus
 * full-height lines at columnStart and columnEnd. CurveStrip sums, for every column, the three
 * rows from its band row in the live and background images. It draws these sums as bars on a white
 * field, and the grid rows are drawn over them last.
 */
#include "ReferenceStrips.h"

#include <QColor>

namespace ReferenceStrips {

namespace {

int Pixel(const SensorImage& image, int row, int column) {
    return image[row * kImageColumns + column];
}

int BarTop(int value) {
    // Divides by 3 as integers, then by 3.3, and truncates: 765 gives row 77, 675 gives 68 and 0
    // gives 0. A bigger value therefore means a shorter bar, and a top at or past kCurveRows draws
    // nothing.
    return int(double(value / 3) / 3.3);
}

void Bar(QImage& strip, int column, int value, QRgb colour) {
    for (int y = BarTop(value); y < SignalStrips::kCurveRows; ++y) {
        strip.setPixel(column, y, colour);
    }
}

bool Inside(const QImage& image, int x, int y) {
    // Keeps band rows and columns from a damaged record, such as 255 or 65535, from drawing
    // outside the image.
    return x >= 0 && y >= 0 && x < image.width() && y < image.height();
}

}  // namespace

QImage ImageStrip(const SensorImage& live, const SignalSettings& settings, int stretch) {
    if (stretch < 1) {
        return QImage();
    }
    QImage strip(kImageColumns, kImageRows * stretch, QImage::Format_RGB32);
    for (int y = 0; y < strip.height(); ++y) {
        for (int x = 0; x < kImageColumns; ++x) {
            // y / stretch makes each sensor row fill stretch strip rows; with stretch 3, strip
            // rows 0 to 2 show sensor row 0.
            const int p = Pixel(live, y / stretch, x);
            strip.setPixel(x, y, qRgb(p, p, p));
        }
    }
    const QRgb red = qRgb(255, 0, 0);
    for (int c = settings.columnStart; c < settings.columnEnd && c < kImageColumns; ++c) {
        if (Inside(strip, c, settings.bandRow[c] * stretch)) {
            strip.setPixel(c, settings.bandRow[c] * stretch, red);
        }
    }
    for (int y = 0; y < strip.height(); ++y) {
        for (int c : {int(settings.columnStart), int(settings.columnEnd)}) {
            if (Inside(strip, c, y)) {
                strip.setPixel(c, y, red);
            }
        }
    }
    return strip;
}

QImage CurveStrip(const SensorImage& live, const SensorImage& background,
                  const SignalSettings& settings, SignalStrips::CurveMode mode, QRgb gridColour) {
    using SignalStrips::CurveMode;
    QImage strip(kImageColumns, SignalStrips::kCurveRows, QImage::Format_RGB32);
    for (int y = 0; y < strip.height(); ++y) {
        for (int x = 0; x < kImageColumns; ++x) {
            strip.setPixel(x, y, qRgb(255, 255, 255));
        }
    }
    for (int c = 0; c < kImageColumns && mode != CurveMode::None; ++c) {
        // Clamping to kLastBandRow keeps rows r to r + 2 inside the image.
        const int r = std::min<int>(settings.bandRow[c], kLastBandRow);
        int liveSum = 0;
        int backgroundSum = 0;
        for (int row = r; row < r + 3; ++row) {
            liveSum += Pixel(live, row, c);
            backgroundSum += Pixel(background, row, c);
        }
        if (mode == CurveMode::Shadow) {
            // The background bar is drawn first so the live bar overwrites it; when both sums are
            // equal, the red bar is fully hidden.
            Bar(strip, c, 765 - backgroundSum, qRgb(255, 0, 0));
            Bar(strip, c, 765 - liveSum, qRgb(130, 165, 240));
        } else {
            // Equal images give 765 and so no bar. A live image 30 darker on each of three rows
            // gives 765 - 90 = 675, which is a bar from row 68.
            Bar(strip, c, 765 + liveSum - backgroundSum, qRgb(130, 165, 240));
        }
    }
    for (int y : {13, 25, 38, 52, 65}) {
        for (int x = 0; x < kImageColumns; ++x) {
            strip.setPixel(x, y, gridColour);
        }
    }
    return strip;
}

}  // namespace ReferenceStrips
