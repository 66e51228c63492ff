#pragma once

#include <QObject>

#include "DeviceConfig.h"

class QProgressDialog;
class QWidget;
class RecordRestoreThread;

// Puts a saved record back into the frame for a window: the store runs on a worker while a
// progress dialog over the window shows how far it has come; then the user is told how it
// ended, and finished follows once that message is closed.
class RecordRestore : public QObject {
    Q_OBJECT
public:
    explicit RecordRestore(QWidget* window);

    void start(const ConfigRecord& record);

signals:
    // restored: the frame holds the saved record, read back and compared.
    void finished(bool restored);

private:
    void showProgress(int step, int percent);
    void storeEnded(int outcome, const QString& backupFile);

    QWidget* window_;
    RecordRestoreThread* worker_;
    QProgressDialog* progress_ = nullptr;
};
