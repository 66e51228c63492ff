#pragma once

#include <QString>

#include "RecordStore.h"

// What a user reads about a store of the frame's settings: the step it is at, and how it ended
// when it did not store.
namespace StoreTexts {

// "Storing the settings in the frame... 40%" and the like.
QString Step(int step, int percent);
// The message for a store that did not store; empty for a stored record.
QString Failure(StoreOutcome outcome, const QString& backupFile);

}  // namespace StoreTexts
