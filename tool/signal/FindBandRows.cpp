/*
 * Slides a window down each band, from top 0 to kLastBandRow, and keeps the top row with the
 * largest sum. The strict comparison against a start of 0 is what gives the tie rule and the
 * dark-band rule.
 */
#include "FindBandRows.h"

namespace {

int WindowSum(const SensorImage& image, int band, int topRow) {
    int sum = 0;
    for (int row = topRow; row < topRow + kBandWindowRows; ++row) {
        // Rows are kImageColumns bytes apart, and band b starts at column b times kBandWidth.
        const std::uint8_t* pixel = image.data() + row * kImageColumns + band * kBandWidth;
        for (int column = 0; column < kBandWidth; ++column) {
            sum += pixel[column];
        }
    }
    return sum;
}

}  // namespace

void FindBandRows(const SensorImage& image, BandRows& rows) {
    int row = 0;  // carries over from band to band
    for (int band = 0; band < kBandCount; ++band) {
        int best = 0;
        for (int top = 0; top <= kLastBandRow; ++top) {
            const int sum = WindowSum(image, band, top);
            if (sum > best) {
                best = sum;
                row = top;
            }
        }
        rows[band] = std::uint8_t(row);
    }
}
