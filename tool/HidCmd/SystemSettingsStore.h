#pragma once

#include "RecordStore.h"
#include "RetryBudget.h"
#include "SystemSettingsRecord.h"

// Stores the system settings record the checked way: the record the frame holds is read first,
// then erased, written and read back, each request tried again within the budget; when the new
// record cannot be stored the old one is put back. The outcome as for the configuration record
// (no backup file: the frame's own fields are kept by putting the old record back).
StoreOutcome StoreSystemSettings(const SystemSettingsRecord::Bytes& record,
                                 const StoreBudget& budget = JobStoreBudget());
