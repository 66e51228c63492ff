/*
 * Scales a fixed pixel layout so the dialog's tallest text fits its cell. The factor starts at 1
 * and only grows, to each text's needed height over the cell height. atLeast merges the factors of
 * several groups, and the call operators scale lengths and rectangles by the result.
 */
#include "CellScale.h"

#include <QFontMetrics>
#include <QWidget>
#include <algorithm>
#include <cmath>

namespace {
// A button's or a text box's frame takes this much of its cell's height.
constexpr int kFrameHeight = 4;
}  // namespace

CellScale::CellScale(const QWidget* dialog, const QStringList& texts, int cellHeight)
    : factor_(1.0) {
    const QFontMetrics metrics(dialog->font());
    for (const QString& text : texts) {
        const int needed = metrics.size(0, text).height() + kFrameHeight;
        // Example: text 18 px high plus the 4 px frame needs 22 px, so 16-px cells give 22 / 16 =
        // 1.375.
        factor_ = std::max(factor_, double(needed) / cellHeight);
    }
}

CellScale& CellScale::atLeast(const CellScale& other) {
    factor_ = std::max(factor_, other.factor_);
    return *this;
}

int CellScale::operator()(int pixels) const {
    // Rounds to the nearest pixel, halves away from zero: 10 px at 1.375 is 13.75, which gives 14.
    return int(std::lround(pixels * factor_));
}

QRect CellScale::operator()(int x, int y, int width, int height) const {
    return QRect((*this)(x), (*this)(y), (*this)(width), (*this)(height));
}
