/*
 * Lets the user choose which host the frame serves. The constructor reads the frame's record and
 * checks the matching radio button. OK passes the checked host to a SystemSetThread while the
 * dialog is disabled under a busy cursor. storedSlot re-enables the dialog, warns on failure,
 * reports the result and closes. closeEvent waits for the worker, then reports SystemSetDone, so
 * that code always follows any result code.
 */
#include "SystemSetWin.h"

#include <QCloseEvent>
#include <QPushButton>
#include <QRadioButton>

#include "BusyCursor.h"
#include "CellScale.h"
#include "DeviceConfig.h"
#include "HidCommands.h"
#include "RecordStore.h"
#include "SystemSetThread.h"
#include "ToolCodes.h"
#include "ToolSettings.h"
#include "WarningBox.h"

int SystemSetWin::instanceFlag = 0;

namespace {

// y is the unscaled top of the choice; the choices are 40 pixels apart.
struct ChoiceLayout {
    const char* label;  // the host names are not translated
    SystemSettingsRecord::Host host;
    int y;
};
// The order also decides which choice counts when several were checked.
constexpr ChoiceLayout kChoices[] = {
    {"windows", SystemSettingsRecord::Windows, 25},  {"XP", SystemSettingsRecord::XP, 65},
    {"Mac", SystemSettingsRecord::Mac, 105},         {"Linux", SystemSettingsRecord::Linux, 145},
    {"Android", SystemSettingsRecord::Android, 185},
};

constexpr int kChoiceHeight = 25;
constexpr int kOkHeight = 30;

}  // namespace

SystemSetWin::SystemSetWin(QWidget* parent) : QDialog(parent) {
    instanceFlag = 1;
    setMouseTracking(true);
    setWindowTitle(toolSettings.text(Text::SystemSet));
    setStyleSheet("QDialog{background-color:rgb(255,255,255);}");
    QStringList labels;
    for (const ChoiceLayout& layout : kChoices) {
        labels.append(QString::fromLatin1(layout.label));
    }
    // One scale is taken from both the host names and the OK text, and every geometry below passes
    // through it.
    const CellScale scale = CellScale(this, labels, kChoiceHeight)
                                .atLeast(CellScale(this, {toolSettings.text(Text::Ok)}, kOkHeight));
    for (const ChoiceLayout& layout : kChoices) {
        auto* button = new QRadioButton(QString::fromLatin1(layout.label), this);
        button->setGeometry(scale(60, layout.y, 120, kChoiceHeight));
        choices_.push_back({button, layout.host});
    }
    // Must run after the loop, since it checks buttons through choices_.
    checkStoredChoice();

    okButton_ = new QPushButton(toolSettings.text(Text::Ok), this);
    okButton_->setGeometry(scale(60, 230, 80, kOkHeight));
    connect(okButton_, &QPushButton::clicked, this, &SystemSetWin::checkChange);
    worker_ = new SystemSetThread(this);
    connect(worker_, &SystemSetThread::stored, this, &SystemSetWin::storedSlot);
    resize(scale(200), scale(270));

    // Left non-modal only when this dialog is the job the tool was started for.
    if (toolSettings.m_subToolEnable != Job::SystemSet) {
        setWindowModality(Qt::ApplicationModal);
    }
    // The dialog shows itself, so the opener does not call show.
    show();
}

// Also when the program ends under an open window: no store is left running.
SystemSetWin::~SystemSetWin() {
    worker_->stopAndWait();
}

void SystemSetWin::checkStoredChoice() {
    SystemSettingsRecord::Bytes bytes{};
    // Busy for the whole read. Work mode is switched around the read the same way the worker does
    // it.
    const BusyCursor busy;
    HidSetWorkMode(kWorkModeTool);
    HidReadMemory(SystemSettingsRecord::kAddress, bytes.data(), SystemSettingsRecord::kSize);
    HidSetWorkMode(kWorkModeNormal);

    const SystemSettingsRecord stored = SystemSettingsRecord::FromBytes(bytes);
    // A frame without a record serves the first host; a tagged record with an unknown host
    // shows no choice.
    const SystemSettingsRecord::Host host =
        stored.hasTag() ? stored.host() : SystemSettingsRecord::Windows;
    // Hosts are distinct in kChoices, so at most one button is checked here; a host with no choice
    // checks none.
    for (const Choice& choice : choices_) {
        if (choice.host == host) {
            choice.button->setChecked(true);
        }
    }
}

SystemSettingsRecord::Host SystemSetWin::checkedHost() const {
    // The first checked button in kChoices order wins. None comes back when nothing is checked,
    // and that is what OK then stores.
    for (const Choice& choice : choices_) {
        if (choice.button->isChecked()) {
            return choice.host;
        }
    }
    return SystemSettingsRecord::None;
}

void SystemSetWin::checkChange() {
    // A second OK while a store is running is ignored.
    if (worker_->isRunning()) {
        return;
    }
    // Disabling the dialog blocks input until storedSlot re-enables it; busy_ keeps the cursor
    // until then.
    setEnabled(false);
    busy_ = std::make_unique<BusyCursor>();
    worker_->store(checkedHost());
}

void SystemSetWin::storedSlot(int outcome) {
    // Waits for the finished worker before the window goes on.
    worker_->stopAndWait();
    busy_.reset();
    setEnabled(true);
    if (StoreOutcome(outcome) != StoreOutcome::Stored) {
        WarningBox(Text::SystemSetFailed, this).exec();
        emit sendData(Code::StoreFailed);
    } else {
        emit sendData(Code::SettingsStored);
    }
    // Closing runs closeEvent, which emits SystemSetDone after the result code above.
    close();
}

void SystemSetWin::closeEvent(QCloseEvent* event) {
    // A store under way ends first: the window does not go while the frame is being written.
    worker_->stopAndWait();
    emit sendData(Code::SystemSetDone);
    event->accept();
}
