#pragma once

#include <QPointer>
#include <QStringList>
#include <array>
#include <memory>

#include "SignalWindow.h"

class AdjustBoundaryWin;
class BusyCursor;
class CalibrationWin;
class CheckDeviceThread;
class ConfigRecordReader;
class GetCalibrationNumWin;
class KeyCalibrationWin;
class QComboBox;
class QLabel;
class QPushButton;
class QTextEdit;
class ServiceBackups;
class SetWin;
class SystemSetWin;
class UpdateWin;

// The full tool: a frameless window over the whole desktop with its own title bar, the frame's
// identity line, the job buttons, the language box, a log and the live signal view of both
// sensors. It owns the device monitor and the image worker; the monitor, the worker and every
// job window report to recvData.
class AdjustSignal : public SignalWindow {
    Q_OBJECT
public:
    // The job buttons, in the order of the button column.
    enum Button {
        AdjustSignalButton,
        BoundaryButton,
        CalibrateButton,
        KeyCalibrateButton,
        UpdateButton,
        SaveButton,
        ConnectButton,
        KeySetButton,
        SystemSetButton,
        SaveBackupButton,
        RestoreBackupButton,
        kButtonCount
    };

    explicit AdjustSignal(QWidget* parent = nullptr);
    ~AdjustSignal() override;

    QPushButton* jobButton(Button button) const { return jobButtons_[button]; }

public slots:
    void MinButSlot();
    void ExitButSlot() override;
    void AdjustSignalButSlot();
    void AdjustBoundaryButSlot();
    void CalibrateButSlot();
    void KeyCalibrateButSlot();
    void UpgradeButSlot();
    void SaveButSlot();
    void SetButSlot();
    void EnableButSlot();
    void SystemSetButSlot();
    void LanguageButSlot(int index);
    void SaveBackupButSlot();
    void RestoreBackupButSlot();
    // Connect goes on once the record has been read.
    void RecordReadSlot(bool whole);

protected:
    void frameLost() override;
    void handleCode(int code) override;
    void paintEvent(QPaintEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void applyUserLayout() override;
    void applyServiceLayout() override;

private:
    void init();
    void createTitleButtons();
    void createJobButtons();
    void retranslate();
    void placeJobButtons(bool service);
    void log(int textNumber);
    // Reads the record on its thread while the window waits disabled; RecordReadSlot goes on.
    void readRecord();
    // Connect found no valid record: a torn one with a backup of this frame is offered for
    // restore, and Connect reads the record again once it is back. False when nothing is offered.
    bool offerRestore(bool whole);

    // Stops the display and shows Connect again.
    void displayOff();
    void startWorker();
    // The live display runs again after the adjustment or a job that changed the settings.
    void resumeDisplay();
    // A job window ended with a result: buttons back, its text in the log, the frame given back.
    void finishJob(int textNumber);
    void enableJobs(bool enabled);
    void enableOnlyUpdate();
    // The action of code 15: the buttons the frame's kind allows.
    void enableAfterJob();
    // Takes the frame over for a job window: disables the buttons and stops the display.
    void prepareJob(bool disableButtons);
    // Stops both threads, gives the frame back, releases the buffers and closes the device.
    void shutDown();

    CheckDeviceThread* monitor_;
    ConfigRecordReader* recordReader_;
    ServiceBackups* serviceBackups_;
    // Held while the window waits, disabled, for the record reader.
    std::unique_ptr<BusyCursor> waiting_;
    QPushButton* minButton_ = nullptr;
    QPushButton* exitButton_ = nullptr;
    QLabel* identityLabel_ = nullptr;
    std::array<QPushButton*, kButtonCount> jobButtons_{};
    QComboBox* languageBox_ = nullptr;
    QTextEdit* log_ = nullptr;
    QStringList languageNames_;
    QPointer<SystemSetWin> systemSetWin_;
    QPointer<AdjustBoundaryWin> adjustBoundaryWin_;
    QPointer<GetCalibrationNumWin> pointDialog_;
    QPointer<CalibrationWin> calibrationWin_;
    QPointer<KeyCalibrationWin> keyCalibrationWin_;
    QPointer<SetWin> setWin_;
    QPointer<UpdateWin> updateWin_;
    bool shutDown_ = false;
    // Save Data's store runs on the worker.
    bool saving_ = false;
    bool adjusting_ = false;
    // The running job's outcome is in the log (or its failure was shown): its end adds nothing.
    bool jobTold_ = false;
    bool jobFailed_ = false;
};
