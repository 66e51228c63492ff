#pragma once

#include <QRect>
#include <QStringList>

class QWidget;

// The small dialogs keep the fixed pixel layouts they were drawn with, for a line of text about
// as high as their cells. The tool's font grows with the screen, and some scripts need taller
// lines; the whole layout then grows by the factor that makes the tallest text fit its cell
// again, so the dialog keeps its proportions and every text shows whole.
class CellScale {
public:
    // The factor for these texts in the dialog's font in cells this high; 1 when they fit.
    CellScale(const QWidget* dialog, const QStringList& texts, int cellHeight);
    // The larger of two factors.
    CellScale& atLeast(const CellScale& other);

    int operator()(int pixels) const;
    QRect operator()(int x, int y, int width, int height) const;

private:
    double factor_;
};
