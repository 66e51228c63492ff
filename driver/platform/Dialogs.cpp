/*
 * Gathers the non-empty texts of a dialog's labels, in findChildren order, for reports.
 */
#include "Dialogs.h"

#include <QDialog>
#include <QLabel>

QStringList Dialogs::LabelTexts(const QDialog& dialog) {
    QStringList texts;
    for (const QLabel* label : dialog.findChildren<QLabel*>()) {
        if (!label->text().isEmpty()) {
            texts << label->text();
        }
    }
    return texts;
}
