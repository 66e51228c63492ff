#pragma once

#include <QObject>
#include <array>
#include <memory>

#include "ImageBuffers.h"
#include "SignalSettings.h"
#include "SignalStrips.h"

class QFrame;
class QLabel;
class QRadioButton;
class QSpinBox;
class QWidget;

// The signal view both signal windows show: per sensor an image strip with the band-row and
// column marks, and in the service layout a curve strip, six labelled number boxes and the
// switch between the "Shadow" and "2D" curves. The widgets are children of the window; the view
// places them, shows or hides them, and repaints them from the shared buffers when a new frame
// has arrived.
class SignalView : public QObject {
    Q_OBJECT
public:
    enum Box { LineStart, ColumnStart, ColumnEnd, Exposure, Led, Smoothness, kBoxCount };

    SignalView(QWidget* window, int screenWidth, int screenHeight);

    // The number box of a sensor; boxes are named for scripts, e.g. "LineStartL", "ExposureR".
    QSpinBox* box(int sensor, Box which) const;

    // Label and switch texts from the language table, and the label and box rows placed to fit
    // them.
    void retranslate();
    // stretch 3; only the image strips show.
    void applyUserLayout();
    // stretch as the screen allows; curves, number boxes and the switch show too.
    void applyServiceLayout();
    bool inServiceLayout() const { return service_; }

    // When a new frame has arrived: the boxes follow the settings, and the strips are built
    // anew from the buffers and set as the frames' backgrounds. Otherwise nothing changes.
    void paint();

    SignalStrips::CurveMode curveMode() const;

private:
    struct SensorWidgets {
        QFrame* imageFrame;
        QWidget* panel;
        QFrame* curveFrame;
        std::array<QLabel*, kBoxCount> labels;
        std::array<QSpinBox*, kBoxCount> boxes;
    };

    SensorWidgets makeSensorWidgets(QWidget* window, int sensor);
    void placeImageFrames(double leftTop, double rightTop);
    void placeBoxRow(const SensorWidgets& widgets, int y);
    void showServiceWidgets(bool visible);
    void syncBoxes();
    // The strip scaled to fit the view's largest area, set as the frame's background.
    void showStrip(QFrame* frame, const QImage& strip) const;

    const int width_;          // desktop width W
    const int height_;         // desktop height H
    const double stripWidth_;  // 0.78 W - 10
    std::array<SensorWidgets, kSensorCount> sensors_;
    QRadioButton* shadow_;
    QRadioButton* difference_;
    bool service_ = false;
    // The painter's copy of the buffers, kept so that a frame allocates nothing large.
    std::unique_ptr<ImageBuffers::Snapshot> images_;
};
