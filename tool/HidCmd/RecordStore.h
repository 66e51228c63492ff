#pragma once

#include <QString>
#include <functional>
#include <optional>

#include "DeviceConfig.h"
#include "RecordBackup.h"
#include "RetryBudget.h"

// How a store of the configuration record ended. Only Stored is success.
enum class StoreOutcome {
    Stored,         // the frame holds the new record, read back and compared
    OldRecordKept,  // the frame holds its previous record: never touched, or put back
    RecordLost,     // neither could be confirmed; the backup holds the previous record
};

// What a store is doing, for the window that shows its progress.
enum class StoreStep : int {
    ReadingRecord = 0,  // the frame's present record and identity, before anything changes
    SavingBackup = 1,   // the present record into the backup folder
    Writing = 2,        // erase and write
    Checking = 3,       // read back and compare
    PuttingBack = 4,    // the new record could not be stored: the previous one goes back
};

struct StoreResult {
    StoreOutcome outcome = StoreOutcome::OldRecordKept;
    // The backup of the record the store replaced (or, when that record was torn already, the
    // newest backup of this frame); empty when there is none.
    QString backupFile;

    bool stored() const { return outcome == StoreOutcome::Stored; }
};

// Step, and how far the store has come in percent; called on the thread that stores.
using StoreProgress = std::function<void(StoreStep step, int percent)>;

// The one way the record is stored, as a transaction: the frame's present record is read whole
// and saved as a backup file, then the new record is erased in, written (the tag piece last),
// read back and compared. A failed request is tried again after a short pause that grows, while
// the frame is there, within a time budget; when the new record cannot be stored in it, the
// previous record is put back the same checked way, with a budget of its own.
class RecordStore {
public:
    explicit RecordStore(QString backupFolder = RecordBackups::DefaultFolder(),
                         StoreBudget budget = JobStoreBudget());
    void setProgress(StoreProgress progress) { progress_ = std::move(progress); }

    StoreResult store(const ConfigRecord& record);

    // The open frame's ids and identity word, as a backup names its frame; nothing when the
    // identity word cannot be read.
    static std::optional<RecordBackup> OpenFrame();

private:
    bool persist(RetryBudget& attempts, const std::function<bool()>& request);
    bool readWhole(ConfigRecord& record, RetryBudget& attempts);
    bool writeChecked(const ConfigRecord& record, RetryBudget& attempts);
    // The backup of the record about to be replaced; empty when it could not be written.
    QString backUp(RecordBackup frame);
    void report(StoreStep step);
    // Counts a request the frame took, and reports the step again every few of them.
    void requestDone();

    RecordBackups backups_;
    StoreBudget budget_;
    StoreProgress progress_;
    // Whether an erase or write may have reached the frame's memory: one it did, or one whose
    // answer was lost. A refused or unsent request changed nothing.
    bool frameTouched_ = false;
    StoreStep step_ = StoreStep::ReadingRecord;
    int requestsDone_ = 0;
};

// Reads the record whole for a job on a worker thread, each piece tried again within the budget
// as a store tries it, so that a refusal in passing does not cost the job its run. True when
// every piece was read; for the shared copy it sets configRecordWhole.
bool ReadConfigRecordRetrying(ConfigRecord& buffer = configRecord,
                              const StoreBudget& budget = JobStoreBudget());

// How every job stores the record, on its worker thread. A copy of the shared record that was
// not read whole from the frame is never stored (the frame keeps its record).
StoreResult StoreConfigRecord(const ConfigRecord& record,
                              const StoreProgress& progress = StoreProgress());
// Sets the tag and stores; only when the record is stored is the frame given back to normal
// work (command 5 with 0x11).
StoreResult StoreConfigRecordVerified(ConfigRecord& record,
                                      const StoreProgress& progress = StoreProgress());
