/*
 * Builds the about box on TextDialog from the about caption, text and OK label with a fixed
 * layout, then gives the window the driver icon.
 */
#include "CAboutDlg.h"

#include <QIcon>

#include "DriverTexts.h"

CAboutDlg::CAboutDlg(const DriverTexts& texts, QWidget* parent)
    : TextDialog(texts[DriverTexts::kAboutCaption], texts[DriverTexts::kAboutText],
                 texts[DriverTexts::kOkText],
                 {QSize(259, 47), QRect(16, 14, 177, 19), QRect(202, 16, 50, 14), Qt::AlignLeft},
                 parent) {
    setWindowIcon(QIcon(QStringLiteral(":/driver/icon.png")));
}
