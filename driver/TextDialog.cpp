/*
 * Builds a fixed-size dialog of one word-wrapped label and a default OK button that accepts it,
 * turning each dialog-unit rectangle from the layout into pixels with the dialog's own font.
 */
#include "TextDialog.h"

#include <QLabel>
#include <QPushButton>

#include "DialogUnits.h"

TextDialog::TextDialog(const QString& title, const QString& text, const QString& okText,
                       const Layout& layout, QWidget* parent)
    : QDialog(parent), text_(new QLabel(text, this)), ok_(new QPushButton(okText, this)) {
    // The font is set first because the fixed size and each place call measure font().
    setFont(DialogUnits::DialogFont());
    setWindowTitle(title);
    setFixedSize(DialogUnits(font()).size(layout.size.width(), layout.size.height()));
    text_->setObjectName(QStringLiteral("text"));
    text_->setWordWrap(true);
    text_->setAlignment(layout.alignment | Qt::AlignTop);
    place(text_, layout.text);
    ok_->setObjectName(QStringLiteral("ok"));
    ok_->setDefault(true);
    place(ok_, layout.ok);
    connect(ok_, &QPushButton::clicked, this, &QDialog::accept);
}

void TextDialog::place(QWidget* control, const QRect& units) const {
    control->setGeometry(
        DialogUnits(font()).rect(units.x(), units.y(), units.width(), units.height()));
}
