/*
 * Runs the edge-key calibration on screen and then turns into the key test. The constructor reads
 * and checks the key layout, plans targets and key boxes from it for the window's size W by H, and
 * starts the calibration worker. paintEvent draws the board, a hint and the targets up to
 * calPointIndex. When a run finishes with calDone set, runFinished stops that worker and starts
 * the test worker, whose reports fill the touched key's box.
 */
#include "KeyCalibrationWin.h"

#include <QLabel>
#include <QPainter>
#include <QPushButton>

#include "CalibrationState.h"
#include "CaptureColours.h"
#include "HidCommands.h"
#include "KeyCalibrationThread.h"
#include "KeyTestThread.h"
#include "ToolCodes.h"
#include "ToolSettings.h"
#include "UiScript.h"

int KeyCalibrationWin::instanceFlag = 0;

using namespace CaptureColours;

namespace {

constexpr int kHintGap = 35;
constexpr int kTargetRadius = 4;

QRect BoxRect(const KeyBox& box) {
    return QRect(box.x, box.y, box.width, box.height);
}

}  // namespace

KeyCalibrationWin::KeyCalibrationWin(QWidget* parent)
    : CaptureWindow(parent, Qt::Dialog | Qt::FramelessWindowHint,
                    {Code::KeyCalibrationDone, 1, nullptr}) {
    instanceFlag = 1;
    calPointIndex = 0;
    keyTestSide = 0;
    keyTestNumber = 0;
    const QFont& font = toolSettings.m_font;
    setFont(QFont(font.family(), font.pointSize() + 2));
    okButton_ = new QPushButton(toolSettings.text(Text::Ok), this);
    // The button sits 80% across and 90% down, sized 12% by 6% of the window; it stays hidden
    // until the key test, where a click calls cancel.
    okButton_->setGeometry(int(0.8 * W), int(0.9 * H), int(0.12 * W), int(0.06 * H));
    okButton_->hide();
    connect(okButton_, &QPushButton::clicked, this, &KeyCalibrationWin::cancel);
    // For unattended runs: what the window tells its opener.
    connect(this, &CaptureWindow::sendData,
            [](int code) { UiScript::Report(QString("sent: %1").arg(code)); });
    testThread_ = new KeyTestThread(this);
    connect(testThread_, &KeyTestThread::sendSubData, this, &KeyCalibrationWin::recvTestData);

    // A missing file holds no key; a file edited by hand may hold any bytes.
    layout_ = ReadKeyLayout();
    // On refusal the constructor returns early, so calibrationThread_ stays null, no worker starts
    // and showOverScreen is never called.
    if (CheckKeyLayout(layout_) != KeyLayoutFault::None) {
        // Reported once the opener has connected to the window.
        QMetaObject::invokeMethod(this, &KeyCalibrationWin::refuse, Qt::QueuedConnection);
        return;
    }
    plan_ = PlanKeys(layout_, W, H);
    calibrationThread_ = new KeyCalibrationThread(this, layout_);
    connect(calibrationThread_, &KeyCalibrationThread::sendSubData, this,
            &KeyCalibrationWin::recvSubData);
    watchStores();
    calibrationThread_->StartCalibration();
    showOverScreen();
}

void KeyCalibrationWin::refuse() {
    emit sendData(Code::NoShortcutKey);
    close();
}

int KeyCalibrationWin::targetCount() const {
    return int(plan_.targets.size());
}

TargetPoint KeyCalibrationWin::touchPoint(int index) const {
    return plan_.targets[index].point;
}

QString KeyCalibrationWin::targetNote(int index) const {
    const KeyTarget& target = plan_.targets[index];
    const char* corners[] = {"top-left", "bottom-right", "top-right"};
    return QString(" %1 %2 %3")
        .arg(target.side == 0 ? "left" : "right")
        .arg(target.key)
        .arg(corners[int(target.corner)]);
}

void KeyCalibrationWin::runFinished() {
    // A run ending with calDone zero, or any finish once the key test is running, leaves through
    // ReturnSlot; only the first finish with calDone set turns into the test.
    if (calDone == 0 || testing_) {
        ReturnSlot();
        return;
    }
    // The calibration worker is stopped and waited for before the test worker starts, so the two
    // workers never run at the same time.
    calibrationThread_->stopAndWait();
    testing_ = true;
    HidSetWorkMode(kWorkModeNormal);
    hideHints();
    okButton_->show();
    UiScript::Report("key test");
    testThread_->startWorker();
    update();
}

void KeyCalibrationWin::recvTestData(int code) {
    recvSubData(code);
    if (!UiScript::Reporting()) {
        return;
    }
    const int side = keyTestSide;
    const int number = keyTestNumber;
    // Side and number are packed as side times 256 plus number, so a report goes out only when the
    // touched key changes; reportedKey_ starts at -1, so the first one always does. For example,
    // side 2 and number 3 give 515 and "key: right 3", while side 0 gives "key: none".
    if (side * 256 + number != reportedKey_) {
        reportedKey_ = side * 256 + number;
        const char* sides[] = {"left", "right"};
        UiScript::Report(side == 1 || side == 2
                             ? QString("key: %1 %2").arg(sides[side - 1]).arg(number)
                             : QString("key: none"));
    }
}

void KeyCalibrationWin::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    paintBoard(painter);
    if (testing_) {
        painter.setPen(QPen(kRed, 1));
        painter.drawText(QRect(0, 0, W, H / 10), Qt::AlignCenter, toolSettings.text(Text::KeyTest));
        paintTouchedKey(painter);
        return;
    }
    // Once the keys are stored and before the test begins, only the board is drawn.
    if (calDone != 0) {
        return;
    }
    showCounts();
    const int current = calPointIndex;
    painter.setPen(QPen(kRed, 1));
    // When every target has been touched, the window shows the saving text and hides the hint.
    if (current >= targetCount()) {
        painter.drawText(QRect(0, 0, W, H / 10), Qt::AlignCenter,
                         toolSettings.text(Text::SavingCalibration));
        hideHints();
        return;
    }
    painter.drawText(QRect(0, 0, W, H / 10), Qt::AlignCenter,
                     toolSettings.text(Text::TouchKeyTargets));
    const TargetPoint at = touchPoint(current);
    // Left-side targets get the hint kHintGap to their right. For right-side targets the hint is
    // moved left by the picture's width plus kHintGap, so its right edge ends kHintGap short of
    // the target.
    if (plan_.targets[current].side == 0) {
        placeHint({true, {at.x + kHintGap, at.y - 5}, {at.x + kHintGap, at.y + 30}});
    } else {
        const int shift = rightPicture_.width() + kHintGap;
        placeHint({false, {at.x - shift, at.y - 5}, {at.x - shift, at.y + 30}});
    }
    paintTargets(painter, current);
}

// The whiteboard in outline: its two cameras at the top corners, an angle at each bottom
// corner, its top and bottom named, and a box for every configured key.
void KeyCalibrationWin::paintBoard(QPainter& painter) const {
    painter.setPen(QPen(kBorderBlue, 4));
    painter.drawRect(0, 0, W - 1, H - 1);
    const int mx = int(0.15 * W);
    const int my = int(0.15 * H);
    painter.setBrush(kBoardBlue);
    painter.setPen(QPen(kBoardBlue, 1));
    const int cameraWidth = int(0.044 * H);
    const int cameraHeight = int(0.04 * H);
    painter.drawRect(mx, my, cameraWidth, cameraHeight);
    painter.drawRect(W - mx - cameraWidth, my, cameraWidth, cameraHeight);
    const int thin = int(0.033 * H);
    const int thick = int(0.055 * H);
    const int bottom = H - my;
    // Each bottom corner gets an L made of two bars. One is an upright bar thin wide and thick
    // high, the other a flat bar thick wide and thin high. On the left they start at x = mx, and
    // on the right they end at W - mx. With H = 1080, thin is 35 and thick is 59.
    for (const int x : {mx, W - mx - thin}) {
        painter.drawRect(x, bottom - thick, thin, thick);
    }
    for (const int x : {mx, W - mx - thick}) {
        painter.drawRect(x, bottom - thin, thick, thin);
    }
    painter.drawText(QRect(mx, my, W - 2 * mx, cameraHeight), Qt::AlignCenter,
                     toolSettings.text(Text::BoardTop));
    painter.drawText(QRect(mx, bottom - thin, W - 2 * mx, thin), Qt::AlignCenter,
                     toolSettings.text(Text::BoardBottom));
    painter.setBrush(Qt::NoBrush);
    painter.setPen(QPen(kBoardBlue, 2));
    for (const auto& side : plan_.boxes) {
        for (const KeyBox& box : side) {
            painter.drawRect(BoxRect(box));
        }
    }
}

void KeyCalibrationWin::paintTargets(QPainter& painter, int current) const {
    for (int i = 0; i < targetCount(); ++i) {
        // Every target except the current one is grey; the current one is cyan while touchDown is
        // set and red otherwise.
        const QPen pen = i != current     ? QPen(kGrey, 3)
                         : touchDown != 0 ? QPen(kCyan, 4)
                                          : QPen(kRed, 3);
        painter.setPen(pen);
        const TargetPoint at = touchPoint(i);
        // A QRect built from two corner points includes both, so the circle spans 2 ×
        // kTargetRadius = 8 pixels, from at.x - 4 to at.x + 3.
        painter.drawEllipse(QRect(QPoint(at.x - kTargetRadius, at.y - kTargetRadius),
                                  QPoint(at.x + kTargetRadius - 1, at.y + kTargetRadius - 1)));
    }
}

void KeyCalibrationWin::paintTouchedKey(QPainter& painter) const {
    // keyTestSide and keyTestNumber count from 1, so 0, or a value past the layout's sides or that
    // side's boxes, fills nothing.
    const int side = keyTestSide - 1;
    const int index = keyTestNumber - 1;
    if (side < 0 || side >= KeyLayout::kSides || index < 0 ||
        index >= int(plan_.boxes[side].size())) {
        return;
    }
    painter.fillRect(BoxRect(plan_.boxes[side][index]), kRed);
}
