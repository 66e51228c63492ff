#pragma once

#include <QDialog>
#include <QPointer>
#include <atomic>

class AdjustBoundaryWin;
class AdjustSignalWin;
class CalibrationWin;
class GetDeviceConfigThreadSingle;
class KeyCalibrationWin;
class QLabel;
class QDialog;
class SystemSetWin;
class UpdateWin;

// Where the launcher stands: -1 waiting for the first report, 1 a ready frame was handled,
// 0 the frame was reported missing, 2 an update-only frame was reported.
extern int reportState;
// Set by the update window just before it restarts a ready frame into its update state; while
// set, the launcher does not end when the frame disappears.
extern std::atomic<int> updateExpectsLoss;

// The launcher of a start with one job option: a small banner that waits for the frame, opens
// the job's window and ends the program when that job is over.
class SingleTool : public QDialog {
    Q_OBJECT
public:
    explicit SingleTool(QWidget* parent = nullptr);
    ~SingleTool() override;

    // What the program ends with: 1 when the job's store failed, else 0.
    int exitStatus() const { return storeFailed_ ? 1 : 0; }

public slots:
    void recvData(int code);
    void AdjustSignalButSlot();
    void AdjustBoundaryButSlot();
    void CalibrateButSlot();
    void KeyCalibrateButSlot();
    void UpgradeButSlot();
    void SystemSetButSlot();

    // Escape on the banner closes it as a window manager's close does.
    void reject() override;

protected:
    // Refused while a firmware update runs; otherwise stops every worker, gives the frame back
    // if the launcher's job left it in the tool's mode, and closes the device.
    void closeEvent(QCloseEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    void offerRestoreThenOpenJob();
    void openJob();
    void openUpdate();
    // Closes the launcher and, with a text number, shows that warning before the program ends.
    void finish(int warningText = -1);
    // Closes the launcher and says how the job ended, unless its store failure was told.
    void finishWithOutcome(const QString& outcome);
    // Closes the launcher under a box that stays up until it is closed.
    void finishShowing(QDialog& box);
    void closeOrListen();
    void giveFrameBackAndFinish();
    // A job that stored: the frame back to its normal work, then its outcome.
    void giveFrameBackAndTell(const QString& outcome);
    void stopMonitor();
    void jobUnavailable();
    void frameLost(bool neverFound);
    bool jobWindowOpen() const;

    // How long a job window whose frame went has to end by itself.
    static constexpr int kJobEndWaitMs = 1500;

    QLabel* banner_;
    GetDeviceConfigThreadSingle* monitor_;
    int screenWidth_;
    int screenHeight_;
    bool finishing_ = false;
    bool storeFailed_ = false;
    bool settingsStored_ = false;
    bool jobFailed_ = false;
    QPointer<AdjustSignalWin> adjustSignalWin_;
    QPointer<AdjustBoundaryWin> adjustBoundaryWin_;
    QPointer<CalibrationWin> calibrationWin_;
    QPointer<KeyCalibrationWin> keyCalibrationWin_;
    QPointer<UpdateWin> updateWin_;
    QPointer<SystemSetWin> systemSetWin_;
};
