/*
 * Asks how many points the next calibration run has. The constructor lays out one radio button per
 * choice at fixed positions, grows each button to fit its text, preselects 16, sizes the dialog to
 * enclose them all, and runs it modally before returning. OK stores the checked count in
 * calPointCount and closes the dialog.
 */
#include "GetCalibrationNumWin.h"

#include <QPushButton>
#include <QRadioButton>
#include <algorithm>

#include "CalibrationState.h"
#include "ToolCodes.h"
#include "ToolSettings.h"

int GetCalibrationNumWin::instanceFlag = 0;

namespace {

// Text number, point count and top-left position of one radio button.
struct ChoiceLayout {
    int text;
    int points;
    int x;
    int y;
};
constexpr ChoiceLayout kChoices[] = {
    {Text::FourPoints, 4, 40, 20},         {Text::SixteenPoints, 16, 40, 100},
    {Text::TwentyFivePoints, 25, 40, 140}, {Text::SixPoints, 6, 160, 20},
    {Text::NinePoints, 9, 40, 60},         {Text::TwelvePoints, 12, 160, 60},
    {Text::TwentyPoints, 20, 160, 100},
};
constexpr int kPreselected = 16;

}  // namespace

GetCalibrationNumWin::GetCalibrationNumWin(QWidget* parent) : QDialog(parent) {
    instanceFlag = 1;
    setMouseTracking(true);
    setWindowTitle(toolSettings.text(Text::ChoosePoints));
    setStyleSheet("QDialog{background-color:rgb(255,255,255);}");
    int right = 0;
    for (const ChoiceLayout& layout : kChoices) {
        auto* button = new QRadioButton(toolSettings.text(layout.text), this);
        // At least the usual size, and large enough for its text in a large font.
        const QSize needed = button->sizeHint();
        button->setGeometry(layout.x, layout.y, std::max(100, needed.width()),
                            std::max(25, needed.height()));
        right = std::max(right, button->geometry().right());
        button->setChecked(layout.points == kPreselected);
        choices_.push_back({button, layout.points});
    }
    auto* ok = new QPushButton(toolSettings.text(Text::Ok), this);
    ok->setGeometry(160, 140, 80, std::max(30, ok->sizeHint().height()));
    connect(ok, &QPushButton::clicked, this, &GetCalibrationNumWin::checkChange);
    // Cleared before the dialog runs, so a dialog closed without OK leaves 0.
    calPointCount = 0;
    // At least 270 by 190, wider or taller when a large font has pushed a button or OK past that.
    resize(std::max(270, right + 10), std::max(190, ok->geometry().bottom() + 20));
    // exec blocks until the dialog closes, so the choice is made by the time construction returns.
    exec();
}

// The buttons share a parent, so one at most is checked; with none checked the run has 16 points.
void GetCalibrationNumWin::checkChange() {
    int points = kPreselected;
    for (const Choice& choice : choices_) {
        if (choice.button->isChecked()) {
            points = choice.points;
        }
    }
    // Every count in kChoices fits in eight bits.
    calPointCount = std::uint8_t(points);
    close();
}
