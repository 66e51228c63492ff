#pragma once

#include <QMessageBox>

// How a job ended, in words: an information box titled "Corvane" that closes by itself after a
// few seconds. A job started from the tray ends with it, and the driver takes the frame back only
// once the program has ended, so the box must not wait for a click that may never come.
class OutcomeBox : public QMessageBox {
    Q_OBJECT
public:
    static constexpr int kShowMs = 6000;
    // In unattended runs the box stays just long enough to be reported.
    static constexpr int kReportedShowMs = 300;

    explicit OutcomeBox(const QString& text, QWidget* parent = nullptr);
};
