/*
 * Builds the already-running notice on TextDialog, then adds an icon label. Its position is
 * converted from dialog units of the dialog's font; the zero width and height are not used, and
 * adjustSize fits the label to the pixmap.
 */
#include "CMYDialogAbout.h"

#include <QLabel>

#include "DialogUnits.h"
#include "DriverTexts.h"

CMYDialogAbout::CMYDialogAbout(const DriverTexts& texts, QWidget* parent)
    : TextDialog(texts[DriverTexts::kTip], texts[DriverTexts::kRunningMessage],
                 texts[DriverTexts::kOkText],
                 {QSize(210, 83), QRect(43, 28, 141, 12), QRect(139, 52, 53, 17), Qt::AlignLeft},
                 parent) {
    auto* icon = new QLabel(this);
    icon->setObjectName(QStringLiteral("icon"));
    icon->setPixmap(QPixmap(QStringLiteral(":/driver/icon.png")));
    icon->move(DialogUnits(font()).rect(15, 22, 0, 0).topLeft());
    icon->adjustSize();
}
