/*
 * Maps store steps and outcomes to texts of the language in toolSettings. Only the writing,
 * checking and putting-back texts take the percent as their argument; a lost record names the
 * backup file with native separators, or uses the no-copy text when the name is empty. A value
 * outside the enums gives an empty string.
 */
#include "StoreTexts.h"

#include <QDir>

#include "ToolCodes.h"
#include "ToolSettings.h"

namespace StoreTexts {

QString Step(int step, int percent) {
    switch (StoreStep(step)) {
        case StoreStep::ReadingRecord:
            return toolSettings.text(Text::StoreReading);
        case StoreStep::SavingBackup:
            return toolSettings.text(Text::StoreBackup);
        case StoreStep::Writing:
            return toolSettings.text(Text::StoreWriting).arg(percent);
        case StoreStep::Checking:
            return toolSettings.text(Text::StoreChecking).arg(percent);
        case StoreStep::PuttingBack:
            return toolSettings.text(Text::StorePuttingBack).arg(percent);
    }
    return {};
}

QString Failure(StoreOutcome outcome, const QString& backupFile) {
    switch (outcome) {
        case StoreOutcome::Stored:
            return {};
        case StoreOutcome::OldRecordKept:
            return toolSettings.text(Text::StoreFailedKept);
        case StoreOutcome::RecordLost:
            return backupFile.isEmpty() ? toolSettings.text(Text::StoreFailedLostNoCopy)
                                        : toolSettings.text(Text::StoreFailedLost)
                                              .arg(QDir::toNativeSeparators(backupFile));
    }
    return {};
}

}  // namespace StoreTexts
