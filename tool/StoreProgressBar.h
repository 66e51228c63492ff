#pragma once

#include <QProgressBar>

// A bar that shows a store of the frame's settings while it runs: the step in words and how far
// it has come. Hidden when no store runs.
class StoreProgressBar : public QProgressBar {
    Q_OBJECT
public:
    explicit StoreProgressBar(QWidget* parent);

public slots:
    // From the storing worker: step is a StoreStep.
    void showStep(int step, int percent);
    // The store ended, however it ended.
    void ended();

private:
    int step_ = -1;
};
