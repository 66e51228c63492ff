/*
 * The access lock's password dialog, toggling the global lockState. OpenFor chooses the prompt
 * from the current state (locked asks for the unlock password) and replaces any earlier dialog.
 * OKSlot compares the entry with the password of its own kind. On a match it flips lockState,
 * reports the new state and closes. Otherwise it shows the error and stays open.
 */
#include "ControlWin.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegExpValidator>
#include <algorithm>

#include "CellScale.h"
#include "ToolCodes.h"
#include "ToolSettings.h"

int lockState = 1;
int ControlWin::instanceFlag = 0;

namespace {
constexpr int kCellHeight = 30;
}  // namespace

ControlWin::ControlWin(int promptKind, QWidget* parent) : QDialog(parent), promptKind_(promptKind) {
    instanceFlag = 1;
    setAutoFillBackground(true);
    setStyleSheet("QDialog{background-color:rgb(255,255,255);}");
    const QString prompt =
        toolSettings.text(promptKind == 1 ? Text::UnlockPrompt : Text::LockPrompt);
    // The scale is fitted to all four texts, so the cells below grow with the font.
    const CellScale scale(this,
                          {prompt, toolSettings.text(Text::WrongPassword),
                           toolSettings.text(Text::Ok), toolSettings.text(Text::Cancel)},
                          kCellHeight);

    promptLabel_ = new QLabel(prompt, this);
    promptLabel_->setGeometry(scale(20, 10, 300, 30));
    promptLabel_->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);

    passwordField_ = new QLineEdit(this);
    passwordField_->setGeometry(scale(20, 50, 200, 30));
    passwordField_->setEchoMode(QLineEdit::Password);
    // Only letters, digits and underscore can be typed, so a password must consist of these.
    passwordField_->setValidator(
        new QRegExpValidator(QRegExp("[A-Za-z_0-9]+", Qt::CaseSensitive), passwordField_));

    errorLabel_ = new QLabel(toolSettings.text(Text::WrongPassword), this);
    errorLabel_->setGeometry(scale(20, 80, 300, 30));
    errorLabel_->setStyleSheet("color:rgb(255,0,0)");
    errorLabel_->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    // Hidden until the first wrong entry, then shown until the dialog closes.
    errorLabel_->hide();

    auto* ok = new QPushButton(toolSettings.text(Text::Ok), this);
    ok->setGeometry(scale(20, 120, 100, 30));
    connect(ok, &QPushButton::clicked, this, &ControlWin::OKSlot);
    auto* cancel = new QPushButton(toolSettings.text(Text::Cancel), this);
    cancel->setGeometry(scale(180, 120, 100, 30));
    connect(cancel, &QPushButton::clicked, this, &ControlWin::close);

    // The layout is 300 pixels wide; with a large font or a long translation the window grows so
    // the prompt and the error text are never cut off.
    const int textWidth =
        std::max(promptLabel_->sizeHint().width(), errorLabel_->sizeHint().width());
    // The window is the wider of the scaled 300 pixels and the longer text plus a margin on each
    // side. For example, with scale(20) = 20 and a 340-pixel text, it is 380 wide and the labels
    // are 360.
    const int margin = scale(20);
    const int windowWidth = std::max(scale(300), margin + textWidth + margin);
    promptLabel_->resize(windowWidth - margin, scale(30));
    errorLabel_->resize(windowWidth - margin, scale(30));
    resize(windowWidth, scale(160));
    show();
}

ControlWin* ControlWin::OpenFor(QWidget* opener, QPointer<ControlWin>& current) {
    // The constructor sets the flag and it is cleared before delete. current is a QPointer, so it
    // reads null once the old dialog is gone, and delete then does nothing.
    if (instanceFlag != 0) {
        instanceFlag = 0;
        delete current;
    }
    // Locked (1) opens kind 1, the unlock prompt; unlocked opens kind 0, the lock prompt.
    current = new ControlWin(lockState == 1 ? 1 : 0, opener);
    return current;
}

void ControlWin::OKSlot() {
    const QString entered = passwordField_->text();
    // Only the password of this dialog's kind counts; the other one shows the error.
    if (promptKind_ == 1 && entered == unlockPassword_) {
        lockState = 0;
        emit sendData(Code::Unlocked);
        close();
    } else if (promptKind_ != 1 && entered == lockPassword_) {
        lockState = 1;
        emit sendData(Code::Locked);
        close();
    } else {
        errorLabel_->show();
    }
}
