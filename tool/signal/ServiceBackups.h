#pragma once

#include <QObject>
#include <QString>

class QWidget;
class RecordBackupThread;
class RecordRestore;

// Save Backup and Restore Backup of the service layout: a copy of the frame's record saved on
// purpose into the backup folder, and a backup the user picks put back into the frame through
// the store transaction. The window has stopped its display and disabled its buttons before;
// finished tells it the frame is its own again.
class ServiceBackups : public QObject {
    Q_OBJECT
public:
    explicit ServiceBackups(QWidget* window);

    void saveBackup();
    void restoreBackup();

signals:
    void finished();

private:
    void backupSaved(const QString& path);
    // Shows the message, then finished.
    void tell(bool failure, const QString& text);

    QWidget* window_;
    RecordBackupThread* saver_;
    RecordRestore* restore_;
};
