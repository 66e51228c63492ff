/*
 * Stores the settings record by reading the old one, then erasing, writing and reading back the
 * new one, and putting the old one back when that fails. One RetryBudget covers the first read and
 * every attempt at the new record; putting the old record back gets a fresh budget of its own.
 * WriteChecked repeats the whole erase-write-read cycle until the read-back matches byte for byte
 * or the budget ends.
 */
#include "SystemSettingsStore.h"

#include <QDebug>

#include "DeviceConfig.h"
#include "HidCommands.h"

namespace {

using Bytes = SystemSettingsRecord::Bytes;

bool ReadRecord(Bytes& into, RetryBudget& attempts) {
    return attempts.persist([&] {
        return HidReadMemory(SystemSettingsRecord::kAddress, into.data(), int(into.size())) ==
               HidOk;
    });
}

bool WriteChecked(const Bytes& record, RetryBudget& attempts) {
    for (;;) {
        const bool written = attempts.persist([] {
            return HidEraseMemory(SystemSettingsRecord::kAddress, kFlashEraseUnit) == HidOk;
        }) && attempts.persist([&] {
            return HidWriteMemory(SystemSettingsRecord::kAddress, record.data(),
                                  int(record.size())) == HidOk;
        });
        Bytes readBack{};
        if (!written || !ReadRecord(readBack, attempts)) {
            return false;
        }
        if (readBack == record) {
            return true;
        }
        // A mismatch pauses under the same budget before the erase and write start over.
        if (!attempts.again()) {
            return false;
        }
    }
}

}  // namespace

StoreOutcome StoreSystemSettings(const Bytes& record, const StoreBudget& budget) {
    RetryBudget attempts(budget);
    Bytes old{};
    if (!ReadRecord(old, attempts)) {
        qDebug("the system settings could not be read; nothing is stored");
        // Nothing has been erased yet, so the frame still holds its own record.
        return StoreOutcome::OldRecordKept;
    }
    if (WriteChecked(record, attempts)) {
        return StoreOutcome::Stored;
    }
    RetryBudget puttingBack(budget);
    if (WriteChecked(old, puttingBack)) {
        return StoreOutcome::OldRecordKept;
    }
    qDebug("the system settings record is lost");
    return StoreOutcome::RecordLost;
}
