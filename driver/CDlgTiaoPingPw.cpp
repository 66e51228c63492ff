/*
 * Implements the leveling password dialog. The expected password is read once, in the constructor.
 * The controls are placed in dialog units of the dialog font. OK goes to the overridden accept,
 * which compares the typed text and either closes with passwordResult 1 or shows the failure box
 * and keeps the dialog open.
 */
#include "CDlgTiaoPingPw.h"

#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include "DialogUnits.h"
#include "DriverTexts.h"
#include "platform/Dialogs.h"
#include "platform/IniFile.h"

// A missing file gives the fixed default. Otherwise IniFile reads the key leve_pw of the section
// Setup, and the last argument is returned when that key cannot be read.
QString CDlgTiaoPingPw::ExpectedPassword(IniFile& ini, const QString& passwordFile) {
    if (!QFile::exists(passwordFile)) {
        return QStringLiteral("5826");
    }
    return ini.readString(passwordFile, QStringLiteral("Setup"), QStringLiteral("leve_pw"),
                          QStringLiteral("锦鲤"));
}

CDlgTiaoPingPw::CDlgTiaoPingPw(const DriverTexts& texts, IniFile& ini, Dialogs& dialogs,
                               const QString& passwordFile, const QString& messageTitle,
                               QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint),
      dialogs_(dialogs),
      failureMessage_(texts[DriverTexts::kLockFailureMessage]),
      messageTitle_(messageTitle),
      passwordFile_(passwordFile),
      expectedPassword_(ExpectedPassword(ini, passwordFile_)),
      prompt_(new QLabel(texts[DriverTexts::kLockPrompt], this)),
      edit_(new QLineEdit(this)),
      ok_(new QPushButton(texts[DriverTexts::kLockOkText], this)),
      cancel_(new QPushButton(texts[DriverTexts::kLockCancelText], this)) {
    // The font is set before DialogUnits is built from it, so every geometry below scales with
    // that font.
    setFont(DialogUnits::DialogFont());
    const DialogUnits units(font());
    setFixedSize(units.size(202, 94));
    prompt_->setObjectName(QStringLiteral("prompt"));
    prompt_->setWordWrap(true);
    prompt_->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    prompt_->setGeometry(units.rect(32, 20, 153, 13));
    edit_->setObjectName(QStringLiteral("password"));
    edit_->setGeometry(units.rect(31, 40, 164, 18));
    ok_->setObjectName(QStringLiteral("ok"));
    ok_->setDefault(true);
    ok_->setGeometry(units.rect(82, 78, 50, 14));
    cancel_->setObjectName(QStringLiteral("cancel"));
    cancel_->setGeometry(units.rect(145, 78, 50, 14));
    connect(ok_, &QPushButton::clicked, this, &CDlgTiaoPingPw::accept);
    connect(cancel_, &QPushButton::clicked, this, &QDialog::reject);
}

// The comparison is exact and case-sensitive; if the file holds an empty value, an empty edit is
// accepted.
void CDlgTiaoPingPw::accept() {
    if (edit_->text() != expectedPassword_) {
        dialogs_.showMessage(messageTitle_, failureMessage_, Dialogs::Icon::kNone);
        passwordResult_ = 0;
        return;
    }
    passwordResult_ = 1;
    QDialog::accept();
}
