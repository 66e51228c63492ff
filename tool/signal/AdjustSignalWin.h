#pragma once

#include "SignalWindow.h"

class QLabel;
class QPushButton;

// The single-job signal window of "-setsingle": runs the automatic adjustment of both sensors
// as soon as it opens, shows the signal view while it runs and afterwards, and reports code 7
// through sendToolData when it is left, which ends the program through the launcher.
class AdjustSignalWin : public SignalWindow {
    Q_OBJECT
public:
    static int instanceFlag;

    explicit AdjustSignalWin(QWidget* parent);
    ~AdjustSignalWin() override;

    QLabel* successLabel() const { return successLabel_; }

signals:
    void sendToolData(int code);

public slots:
    void ExitButSlot() override;

protected:
    void frameLost() override;
    void handleCode(int code) override;
    void paintEvent(QPaintEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    void init();
    QLabel* successLabel_ = nullptr;
    QPushButton* okButton_ = nullptr;
    bool left_ = false;
};
