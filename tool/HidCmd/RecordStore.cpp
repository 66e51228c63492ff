/*
 * Carries out the store transaction for RecordStore, plus the free functions that jobs call to
 * read and store the record. store reads the frame's identity and present record and backs it up.
 * writeChecked then erases, writes and reads back the new record until it matches or the retry
 * budget runs out. If the frame may have been changed, the old record is put back with a fresh
 * budget. Progress counts the requests the frame accepted against a planned total, and requestDone
 * reports it every eighth request. The shared configRecord and configRecordWhole tie reading to
 * storing, so a shared copy that was not read whole is never stored.
 */
#include "RecordStore.h"

#include <QDateTime>
#include <QDebug>
#include <algorithm>
#include <utility>

#include "HidCmd.h"

namespace {

// What one checked write asks: erase, the pieces written and read back.
constexpr int kWriteRequests = 1 + kRecordPieceCount * 2;
// What a store asks: the identity word and the record read, then a checked write.
constexpr int kStoreRequests = 1 + kRecordPieceCount + kWriteRequests;

// Reads every piece, each tried again within the budget; afterPiece runs once a piece is in.
bool ReadPiecesRetrying(ConfigRecord& record, RetryBudget& attempts,
                        const std::function<void()>& afterPiece) {
    // Stops at the first piece the budget cannot get, leaving the record partly filled; a false
    // result means the record must not be used.
    for (int piece = 0; piece < kRecordPieceCount; ++piece) {
        if (!attempts.persist([&] { return ReadRecordPiece(record, piece); })) {
            return false;
        }
        afterPiece();
    }
    return true;
}

}  // namespace

RecordStore::RecordStore(QString backupFolder, StoreBudget budget)
    : backups_(std::move(backupFolder)), budget_(budget) {}

std::optional<RecordBackup> RecordStore::OpenFrame() {
    RecordBackup frame;
    if (ReadIdentityWord(frame.identityWord) != HidOk) {
        return std::nullopt;
    }
    frame.vendorId = HidVendorId();
    frame.productId = HidProductId();
    return frame;
}

void RecordStore::report(StoreStep step) {
    step_ = step;
    if (progress_) {
        // Putting back plans a single checked write, because requestsDone_ is reset before it. The
        // cap at 99 keeps 100 for after a successful compare: after retries, 50 requests against a
        // planned 40 still show 99.
        const int planned = step == StoreStep::PuttingBack ? kWriteRequests : kStoreRequests;
        progress_(step, std::min(99, requestsDone_ * 100 / planned));
    }
}

bool RecordStore::persist(RetryBudget& attempts, const std::function<bool()>& request) {
    if (!attempts.persist(request)) {
        return false;
    }
    // Only requests that finally succeeded are counted toward progress.
    requestDone();
    return true;
}

void RecordStore::requestDone() {
    ++requestsDone_;
    // A step is reported again every few requests, so a bar moves without flooding the window.
    if (requestsDone_ % 8 == 0) {
        report(step_);
    }
}

bool RecordStore::readWhole(ConfigRecord& record, RetryBudget& attempts) {
    return ReadPiecesRetrying(record, attempts, [this] { requestDone(); });
}

bool RecordStore::writeChecked(const ConfigRecord& record, RetryBudget& attempts) {
    for (;;) {
        // While putting back, the step stays PuttingBack for the whole cycle, so the window does
        // not fall back to Writing or Checking.
        report(step_ == StoreStep::PuttingBack ? step_ : StoreStep::Writing);
        const auto changing = [this](HidResult result) {
            // frameTouched_ is sticky for the whole store: once any erase or write sets it, a
            // later refusal does not clear it.
            frameTouched_ = frameTouched_ || result == HidOk || result == HidNoReply;
            return result == HidOk;
        };
        if (!persist(attempts, [&] { return changing(EraseConfigRecord()); })) {
            return false;
        }
        // The tag piece is written only after every other piece has been accepted, because any
        // failure returns before it.
        for (int piece : RecordPiecesTagLast()) {
            if (!persist(attempts, [&] { return changing(WriteRecordPiece(record, piece)); })) {
                return false;
            }
        }
        if (step_ != StoreStep::PuttingBack) {
            report(StoreStep::Checking);
        }
        // Starts as the complement of what was written, so a piece that is not read back can
        // never pass for a match.
        ConfigRecord readBack;
        std::transform(record.begin(), record.end(), readBack.begin(),
                       [](std::uint8_t byte) { return std::uint8_t(~byte); });
        if (!readWhole(readBack, attempts)) {
            return false;
        }
        if (readBack == record) {
            return true;
        }
        qDebug("the record read back differs from the one written");
        // A mismatch repeats the whole erase, write and read-back cycle if the budget grants
        // another round. requestsDone_ keeps counting across rounds, which is why progress is
        // capped.
        if (!attempts.again()) {
            return false;
        }
    }
}

QString RecordStore::backUp(RecordBackup frame) {
    report(StoreStep::SavingBackup);
    // A torn record is not worth keeping, and its backup would hide the good one before it.
    if (IsConfigRecordTorn(frame.record)) {
        const QStringList earlier = backups_.ofFrame(frame);
        return earlier.isEmpty() ? QString() : earlier.first();
    }
    // savedAt is taken from the wall clock only here, just before the file is written.
    frame.savedAt = QDateTime::currentMSecsSinceEpoch();
    return backups_.save(frame);
}

StoreResult RecordStore::store(const ConfigRecord& record) {
    requestsDone_ = 0;
    frameTouched_ = false;
    report(StoreStep::ReadingRecord);
    RetryBudget attempts(budget_);
    std::optional<RecordBackup> frame;
    // The identity read counts as the first planned request. The || short-circuits, so readWhole
    // runs only once frame holds a value.
    if (!persist(attempts, [&] { return (frame = OpenFrame()).has_value(); }) ||
        !readWhole(frame->record, attempts)) {
        qDebug("the frame's record could not be read whole; nothing is stored");
        return {StoreOutcome::OldRecordKept, {}};
    }
    const QString backup = backUp(*frame);
    // An empty backup stops the store only for an intact record; when the record is torn and no
    // earlier backup exists, the store goes ahead without one.
    if (backup.isEmpty() && !IsConfigRecordTorn(frame->record)) {
        // Without a copy on the computer the frame's record is not put at risk.
        qDebug("no backup of the frame's record could be written; nothing is stored");
        return {StoreOutcome::OldRecordKept, {}};
    }
    // 100 percent is sent only here, after the read-back matched.
    if (writeChecked(record, attempts)) {
        if (progress_) {
            progress_(StoreStep::Checking, 100);
        }
        return {StoreOutcome::Stored, backup};
    }
    // No erase or write can have reached the frame, so nothing is put back; the backup path is
    // still returned.
    if (!frameTouched_) {
        qDebug("the frame refused every erase; its record is as it was");
        return {StoreOutcome::OldRecordKept, backup};
    }
    qDebug("the new record could not be stored; the previous one is put back");
    // The count and the budget restart, so putting back gets its own percentage and its full time
    // even when the first budget ran out.
    requestsDone_ = 0;
    report(StoreStep::PuttingBack);
    RetryBudget puttingBack(budget_);
    if (writeChecked(frame->record, puttingBack)) {
        return {StoreOutcome::OldRecordKept, backup};
    }
    qDebug() << "the frame's record is lost; its backup:" << backup;
    return {StoreOutcome::RecordLost, backup};
}

bool ReadConfigRecordRetrying(ConfigRecord& buffer, const StoreBudget& budget) {
    RetryBudget attempts(budget);
    const bool whole = ReadPiecesRetrying(buffer, attempts, [] {});
    // Only the shared copy, recognised by its address, records whether it was read whole; any
    // other buffer leaves configRecordWhole as it was.
    if (&buffer == &configRecord) {
        configRecordWhole = whole;
    }
    return whole;
}

StoreResult StoreConfigRecord(const ConfigRecord& record, const StoreProgress& progress) {
    // The same address test: a record held in any other buffer is stored without this check.
    if (&record == &configRecord && !configRecordWhole) {
        qDebug("the record was not read whole from the frame; nothing is stored");
        return {StoreOutcome::OldRecordKept, {}};
    }
    RecordStore store;
    store.setProgress(progress);
    return store.store(record);
}

StoreResult StoreConfigRecordVerified(ConfigRecord& record, const StoreProgress& progress) {
    // The tag is set in the caller's record before the store, so it stays set even when the store
    // fails.
    TagConfigRecord(record);
    const StoreResult result = StoreConfigRecord(record, progress);
    if (result.stored()) {
        // Only Stored changes the work mode; OldRecordKept and RecordLost leave the frame in its
        // present mode.
        HidSetWorkMode(kWorkModeNormal);
    }
    return result;
}
