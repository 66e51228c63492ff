/*
 * Decides whether a torn configuration record should be offered for restore, and asks the user.
 * The static checks run cheapest first: the backup folder, then the record's first piece, then the
 * whole record, and last the frame's identity. They stop at the first check that rules an offer
 * out. ask then hands a Yes to the RecordRestore worker and reports the result through finished.
 */
#include "RestoreOffer.h"

#include <QLocale>
#include <QMessageBox>

#include "RecordRestore.h"
#include "RecordStore.h"
#include "ToolCodes.h"
#include "ToolSettings.h"

RestoreOffer::RestoreOffer(QWidget* window)
    : QObject(window), window_(window), restore_(new RecordRestore(window)) {
    // Reparented so the worker is owned, and deleted, with this offer rather than with the window.
    restore_->setParent(this);
    connect(restore_, &RecordRestore::finished, this, &RestoreOffer::finished);
}

std::optional<RecordBackup> RestoreOffer::BackupFor(const ConfigRecord& record, bool readWhole,
                                                    const RecordBackups& backups) {
    if (!readWhole || !IsConfigRecordTorn(record) || !backups.hasAny()) {
        return std::nullopt;
    }
    const std::optional<RecordBackup> frame = RecordStore::OpenFrame();
    if (!frame) {
        return std::nullopt;
    }
    const QStringList paths = backups.ofFrame(*frame);
    return paths.isEmpty() ? std::nullopt : RecordBackups::load(paths.first());
}

std::optional<RecordBackup> RestoreOffer::BackupForOpenFrame(const RecordBackups& backups) {
    // Without any backup there is nothing to offer, and the frame is not asked.
    if (!backups.hasAny()) {
        return std::nullopt;
    }
    ConfigRecord record{};
    if (!ReadRecordPiece(record, 0) || !IsConfigRecordTorn(record)) {
        return std::nullopt;
    }
    const bool whole = ReadConfigRecord(record);
    return BackupFor(record, whole, backups);
}

void RestoreOffer::ask(const RecordBackup& backup) {
    const QString saved = QLocale().toString(backup.savedTime(), QLocale::ShortFormat);
    auto* question = new QMessageBox(QMessageBox::Question, QStringLiteral("Corvane"),
                                     toolSettings.text(Text::RestoreOffer).arg(saved),
                                     QMessageBox::Yes | QMessageBox::No, window_);
    question->setDefaultButton(QMessageBox::Yes);
    question->setAttribute(Qt::WA_DeleteOnClose);
    const ConfigRecord record = backup.record;
    // The record is captured by value, so the backup passed to ask need not outlive the question.
    // Any answer but Yes, including any other close of the box, gives finished(false).
    connect(question, &QMessageBox::finished, this, [this, question, record] {
        if (question->clickedButton() == question->button(QMessageBox::Yes)) {
            restore_->start(record);
        } else {
            emit finished(false);
        }
    });
    question->open();
}
