#pragma once

#include <QFont>
#include <QRect>

// Dialog layouts are given in dialog units: a quarter of the font's average character width
// across, an eighth of its height down. Converting with the dialog's own font keeps every text
// in its control whatever font the desktop supplies.
class DialogUnits {
public:
    // The font of the driver's dialogs: the desktop's dialog font at 8 points.
    static QFont DialogFont();

    explicit DialogUnits(const QFont& font);
    QRect rect(int x, int y, int width, int height) const;
    QSize size(int width, int height) const;

private:
    int x(int units) const;
    int y(int units) const;

    int baseWidth_;
    int baseHeight_;
};
