#pragma once

#include <QDialog>

class QLabel;
class QLineEdit;
class QProgressBar;
class QPushButton;
class UpdateThread;

// Lets the user pick a firmware image and moves it into the frame through its worker. A ready
// frame is first restarted into its update state. Reports code 11 when it closes after a
// finished update, 15 otherwise; it does not close while an update-only frame waits for its
// image.
class UpdateWin : public QDialog {
    Q_OBJECT
public:
    static int instanceFlag;

    explicit UpdateWin(QWidget* parent);
    ~UpdateWin() override;

    // While the window is open and an update-only frame waits for the rest of its image, neither
    // this window nor the one that opened it may close: then it says so, comes to the front and
    // returns true.
    bool refusesClose();

signals:
    void sendData(int code);

public slots:
    void recvSubData(int code);
    void BrowseSlot();
    void UpdateSlot();

protected:
    void closeEvent(QCloseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    void showText(int textNumber);

    QLabel* status_;
    QLineEdit* fileField_;
    QProgressBar* progressBar_;
    QPushButton* updateButton_;
    UpdateThread* worker_;
    QString chosenFile_;
    // The frame's firmware version before the update and the image's, for the outcome.
    QString oldVersion_;
    QString newVersion_;
};
