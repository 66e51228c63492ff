/*
 * Converts dialog units to pixels from one font's metrics: the constructor measures the font once,
 * and rect and size scale every coordinate through x and y with rounding.
 */
#include "DialogUnits.h"

#include <QApplication>
#include <QFontMetrics>

QFont DialogUnits::DialogFont() {
    QFont font = QApplication::font();
    font.setPointSize(8);
    return font;
}

DialogUnits::DialogUnits(const QFont& font) {
    const QFontMetrics metrics(font);
    const QString alphabet = QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz");
    // Average width of the 52 letters, rounded.
    baseWidth_ = (metrics.horizontalAdvance(alphabet) / 26 + 1) / 2;
    baseHeight_ = metrics.height();
}

int DialogUnits::x(int units) const {
    // Adding half the divisor before dividing rounds to nearest: a base width of 7 and 10 units
    // give (70 + 2) / 4 = 18.
    return (units * baseWidth_ + 2) / 4;
}

int DialogUnits::y(int units) const {
    return (units * baseHeight_ + 4) / 8;
}

QRect DialogUnits::rect(int x, int y, int width, int height) const {
    return QRect(this->x(x), this->y(y), this->x(width), this->y(height));
}

QSize DialogUnits::size(int width, int height) const {
    return QSize(x(width), y(height));
}
