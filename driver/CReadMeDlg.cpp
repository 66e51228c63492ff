/*
 * Builds the read-me dialog from the caption, text and OK texts of the loaded language, with a
 * fixed layout and centred alignment.
 */
#include "CReadMeDlg.h"

#include "DriverTexts.h"

CReadMeDlg::CReadMeDlg(const DriverTexts& texts, QWidget* parent)
    : TextDialog(texts[DriverTexts::kReadMeCaption], texts[DriverTexts::kReadMeText],
                 texts[DriverTexts::kOkText],
                 {QSize(254, 59), QRect(7, 17, 231, 14), QRect(197, 38, 50, 14), Qt::AlignHCenter},
                 parent) {}
