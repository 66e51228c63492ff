/*
 * Message boxes and dialogs become pipe-joined lines that tests compare as text; unlike the bus
 * fake, it takes no lock.
 */
#pragma once

#include <QDialog>
#include <QStringList>

#include "platform/Dialogs.h"

// Records message boxes and dialogs instead of showing them; dialogs end with `result`.
class RecordingDialogs : public Dialogs {
public:
    void showMessage(const QString& title, const QString& text, Icon icon) override {
        // Example: title "T" and text "X" with the exclamation icon give "T|X|!"; any other icon
        // leaves the last field empty.
        messages
            << QStringLiteral("%1|%2|%3").arg(title, text, icon == Icon::kExclamation ? "!" : "");
    }
    int run(QDialog& dialog) override {
        const QStringList line{QString::fromLatin1(dialog.metaObject()->className()),
                               dialog.windowTitle()};
        // Class name, window title, then the label texts, all joined by '|'.
        dialogs << (line + LabelTexts(dialog)).join('|');
        return result;
    }

    QStringList messages;
    QStringList dialogs;
    int result = QDialog::Accepted;
};
