/*
 * Creates, places and repaints the per-sensor widgets of the signal view, deriving all geometry
 * from the screen width W and height H passed to the constructor. The constructor creates the
 * widgets, and retranslate sets the texts and places the box rows from their size hints.
 * applyUserLayout or applyServiceLayout then sets stretch and positions the image frames. paint
 * copies the image buffers and the shared settings into strips that become the frames'
 * backgrounds. It relies on the stretch set by the last layout call and does work only when
 * frameReady is set.
 */
#include "SignalView.h"

#include <QFrame>
#include <QLabel>
#include <QRadioButton>
#include <QSpinBox>
#include <QWidget>
#include <algorithm>

#include "ImageBuffers.h"
#include "SignalFlags.h"
#include "ToolCodes.h"
#include "ToolSettings.h"

namespace {

struct BoxKind {
    const char* name;
    int minimum, maximum, initial;
    bool enabled;  // LED and smoothness are shown but tied to nothing
};
// Rows follow the order of SignalView::Box; each gives a box's range, its initial value and
// whether it is enabled.
constexpr BoxKind kBoxes[SignalView::kBoxCount] = {
    {"LineStart", 200, 300, 255, true}, {"ColumnStart", 0, 100, 0, true},
    {"ColumnEnd", 540, 639, 639, true}, {"Exposure", 0, 255, 123, true},
    {"Led", 0, 10, 2, false},           {"Smoothness", 0, 24, 3, false},
};
// Appended to a box's object name to tell the sensors apart, as in "ExposureL".
constexpr const char* kSensorSuffix[kSensorCount] = {"L", "R"};
constexpr QRgb kGridColour[kSensorCount] = {SignalStrips::kLeftGridColour,
                                            SignalStrips::kRightGridColour};

const QColor kPanelColour(130, 165, 240);
constexpr int kPanelMargin = 5;
constexpr int kRowHeight = 30;
constexpr int kLabelGap = 4;
constexpr int kPairGap = 6;  // the least room between a box and the next label
constexpr int kLineGap = 4;

void SetBackground(QWidget* widget, const QBrush& brush) {
    QPalette palette = widget->palette();
    palette.setBrush(QPalette::Window, brush);
    widget->setPalette(palette);
    widget->setAutoFillBackground(true);
}

}  // namespace

SignalView::SignalView(QWidget* window, int screenWidth, int screenHeight)
    : QObject(window),
      width_(screenWidth),
      height_(screenHeight),
      stripWidth_(0.78 * screenWidth - 10),
      images_(std::make_unique<ImageBuffers::Snapshot>()) {
    for (int sensor = 0; sensor < kSensorCount; ++sensor) {
        sensors_[sensor] = makeSensorWidgets(window, sensor);
    }
    shadow_ = new QRadioButton(window);
    difference_ = new QRadioButton(window);
    shadow_->setChecked(true);
    difference_->setText(tr("2D"));
}

SignalView::SensorWidgets SignalView::makeSensorWidgets(QWidget* window, int sensor) {
    SensorWidgets widgets;
    widgets.panel = new QWidget(window);
    SetBackground(widgets.panel, kPanelColour);
    // The curve frame is a child of the panel, so its geometry is relative to the panel's corner.
    widgets.curveFrame = new QFrame(widgets.panel);
    widgets.curveFrame->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    SetBackground(widgets.curveFrame, Qt::white);
    // Created after the panel so that it lies over it where the two meet.
    widgets.imageFrame = new QFrame(window);
    widgets.imageFrame->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    for (int which = 0; which < kBoxCount; ++which) {
        const BoxKind& kind = kBoxes[which];
        widgets.labels[which] = new QLabel(window);
        QSpinBox* box = new QSpinBox(window);
        box->setObjectName(QString(kind.name) + kSensorSuffix[sensor]);
        box->setRange(kind.minimum, kind.maximum);
        // This value is set before SignalWindow::createView connects the setters, so it does not
        // reach the shared settings.
        box->setValue(kind.initial);
        box->setEnabled(kind.enabled);
        widgets.boxes[which] = box;
    }
    return widgets;
}

QSpinBox* SignalView::box(int sensor, Box which) const {
    return sensors_.at(sensor).boxes.at(which);
}

SignalStrips::CurveMode SignalView::curveMode() const {
    if (shadow_->isChecked()) {
        return SignalStrips::CurveMode::Shadow;
    }
    return difference_->isChecked() ? SignalStrips::CurveMode::Difference
                                    : SignalStrips::CurveMode::None;
}

void SignalView::retranslate() {
    shadow_->setText(toolSettings.text(Text::Shadow));
    // As high as a line of the language's script needs.
    const int switchHeight = std::max(kRowHeight, shadow_->sizeHint().height());
    // The switches start at 0.175 W + 5, the same left edge as the strips and box rows; at W 1920
    // that is x 341.
    shadow_->setGeometry(int(0.175 * width_ + 5), int(0.065 * height_), 160, switchHeight);
    difference_->setGeometry(int(0.175 * width_ + 170), int(0.065 * height_), 160, switchHeight);
    for (SensorWidgets& widgets : sensors_) {
        for (int which = 0; which < kBoxCount; ++which) {
            widgets.labels[which]->setFont(toolSettings.m_font);
            widgets.labels[which]->setText(toolSettings.text(Text::FirstBoxLabel + which));
        }
    }
    // The labels' texts and font must be set before this, because the placement reads their size
    // hints.
    placeBoxRow(sensors_[SENSOR_LEFT], int(0.36 * height_));
    placeBoxRow(sensors_[SENSOR_RIGHT], int(0.7 * height_));
}

// Six label and box pairs spread over the width of the strips: each label as wide as its text,
// each box as wide as its widest value, the row as high as the tallest of them. When the six do
// not fit on one line, the last three go on a second line below the first.
void SignalView::placeBoxRow(const SensorWidgets& widgets, int y) {
    std::array<int, kBoxCount> pairWidths{};
    int allPairs = 0;
    int rowHeight = kRowHeight;
    for (int which = 0; which < kBoxCount; ++which) {
        const QSize label = widgets.labels[which]->sizeHint();
        const QSize box = widgets.boxes[which]->sizeHint();
        pairWidths[which] = label.width() + kLabelGap + box.width();
        allPairs += pairWidths[which];
        rowHeight = std::max({rowHeight, label.height(), box.height()});
    }
    const int rowWidth = int(stripWidth_);
    const int perLine =
        allPairs + (kBoxCount - 1) * kPairGap <= rowWidth ? kBoxCount : kBoxCount / 2;
    const int left = int(0.175 * width_ + 5);
    for (int first = 0; first < kBoxCount; first += perLine, y += rowHeight + kLineGap) {
        int linePairs = 0;
        for (int which = first; which < first + perLine; ++which) {
            linePairs += pairWidths[which];
        }
        // The leftover width is shared by the gaps, so the last box ends at the strip's right
        // edge: (1487 − 1400) / 5 gives 17.4 per gap. Three per line still leave two gaps, so the
        // divisor is never zero.
        const double spacing = double(rowWidth - linePairs) / (perLine - 1);
        double x = left;
        for (int which = first; which < first + perLine; ++which) {
            QLabel* label = widgets.labels[which];
            const int labelWidth = label->sizeHint().width();
            label->setGeometry(int(x), y, labelWidth, rowHeight);
            // The box gets the rest of its pair width, which is its own size-hint width.
            widgets.boxes[which]->setGeometry(int(x) + labelWidth + kLabelGap, y,
                                              pairWidths[which] - labelWidth - kLabelGap,
                                              rowHeight);
            x += pairWidths[which] + spacing;
        }
    }
}

void SignalView::placeImageFrames(double leftTop, double rightTop) {
    // One image row's height at the strip's width, truncated, times stretch: at W 1920, 1487.6 ×
    // 24 / 640 = 55.78 → 55, and times 3 that is 165.
    const int frameHeight = int(stripWidth_ * kImageRows / kImageColumns) * stretch;
    const int x = int(0.175 * width_ + 5);
    sensors_[SENSOR_LEFT].imageFrame->setGeometry(x, int(leftTop), int(stripWidth_), frameHeight);
    sensors_[SENSOR_RIGHT].imageFrame->setGeometry(x, int(rightTop), int(stripWidth_), frameHeight);
}

void SignalView::showServiceWidgets(bool visible) {
    for (SensorWidgets& widgets : sensors_) {
        widgets.panel->setVisible(visible);
        for (int which = 0; which < kBoxCount; ++which) {
            widgets.labels[which]->setVisible(visible);
            widgets.boxes[which]->setVisible(visible);
        }
    }
    shadow_->setVisible(visible);
    difference_->setVisible(visible);
}

void SignalView::applyUserLayout() {
    service_ = false;
    stretch = 3;
    showServiceWidgets(false);
    placeImageFrames(0.17 * height_, 0.45 * height_);
}

void SignalView::applyServiceLayout() {
    service_ = true;
    // At W 1920 the strip width is 1487.6, so the curve height is int(1487.6 × 255 / 3.3 / 640) =
    // 179.
    const int curveHeight = int(stripWidth_ * 255 / 3.3 / kImageColumns);
    const int rowsAbove = int(stripWidth_ * 255 / 3.3 / kImageColumns + 10 + 0.11 * height_);
    const int imageRowHeight = int(stripWidth_ * kImageRows / kImageColumns + 0.5);
    // A screen too narrow for one display row per image row gets strips without rows.
    stretch = imageRowHeight > 0 ? int((0.36 * height_ - rowsAbove) / imageRowHeight) : 0;
    showServiceWidgets(true);
    const double panelTops[kSensorCount] = {0.11 * height_, 0.45 * height_};
    for (int sensor = 0; sensor < kSensorCount; ++sensor) {
        SensorWidgets& widgets = sensors_[sensor];
        widgets.panel->setGeometry(int(0.175 * width_), int(panelTops[sensor]), int(0.78 * width_),
                                   int(0.235 * height_));
        widgets.curveFrame->setGeometry(kPanelMargin, kPanelMargin,
                                        widgets.panel->width() - 2 * kPanelMargin, curveHeight);
    }
    // Image frames start 10 plus the curve height below the panel top, which is 5 below the curve
    // frame's bottom edge.
    const double imageOffset = 10 + curveHeight;
    placeImageFrames(int(imageOffset + panelTops[SENSOR_LEFT]),
                     int(imageOffset + panelTops[SENSOR_RIGHT]));
    for (SensorWidgets& widgets : sensors_) {
        // Raised so the image frames stay above the panels they overlap after the panels have been
        // moved.
        widgets.imageFrame->raise();
    }
}

void SignalView::syncBoxes() {
    for (int sensor = 0; sensor < kSensorCount; ++sensor) {
        // A box keeps its range: a setting outside it shows as the nearest limit, and when that
        // changes the box, its setter stores the limit back.
        const SignalSettings settings = signalSettings.get(sensor);
        // Only the four enabled boxes follow the settings; Led and Smoothness keep their own
        // values.
        box(sensor, LineStart)->setValue(settings.lineStart);
        box(sensor, ColumnStart)->setValue(settings.columnStart);
        box(sensor, ColumnEnd)->setValue(settings.columnEnd);
        box(sensor, Exposure)->setValue(settings.exposure);
    }
}

void SignalView::paint() {
    if (frameReady == 0) {
        return;
    }
    syncBoxes();
    // The flag is cleared before the snapshot, so a failed snapshot skips this frame and the next
    // call waits for a new one.
    frameReady = 0;
    ImageBuffers::Snapshot& images = *images_;
    if (!imageBuffers.snapshot(images)) {
        return;
    }
    const SignalStrips::CurveMode mode = curveMode();
    for (int sensor = 0; sensor < kSensorCount; ++sensor) {
        // One copy per sensor feeds both strips, so the image and curve use the same settings even
        // if a setter runs meanwhile.
        const SignalSettings settings = signalSettings.get(sensor);
        showStrip(sensors_[sensor].imageFrame,
                  SignalStrips::ImageStrip(images.live[sensor], settings, stretch));
        showStrip(sensors_[sensor].curveFrame,
                  SignalStrips::CurveStrip(images.live[sensor], images.background[sensor], settings,
                                           mode, kGridColour[sensor]));
    }
}

void SignalView::showStrip(QFrame* frame, const QImage& strip) const {
    const QSize area(int(stripWidth_), height_ / 2);
    // A null strip, which comes from a stretch below 1, is passed on unscaled. At W 1920 a 640 ×
    // 72 strip scales to about 1487 × 167, bound by the width of the 1487 × H/2 area.
    const QImage scaled =
        strip.isNull() ? strip : strip.scaled(area, Qt::KeepAspectRatio, Qt::FastTransformation);
    SetBackground(frame, QBrush(scaled));
}
