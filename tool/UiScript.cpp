/*
 * Drives and reports the GUI for unattended runs when either of two environment variables is set.
 * A 50 ms timer reports each newly shown top-level window and message text, can click away message
 * boxes, and tries the first script step on every tick; a step that succeeds is removed, one that
 * cannot yet succeed is tried again until its 30-second limit, when the application exits with 3.
 * Steps that may open a modal dialog are posted to the event loop, so ticks keep running inside
 * the dialog's own loop.
 */
#include "UiScript.h"

#include <QAbstractButton>
#include <QApplication>
#include <QComboBox>
#include <QFile>
#include <QFileDialog>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QSpinBox>
#include <QTextEdit>
#include <QTextStream>
#include <QWidget>
#include <cstdio>

namespace {

constexpr int kTickMs = 50;
// A store of the record may take two budgets of ten seconds before its outcome shows.
constexpr int kStepTimeoutTicks = 30000 / kTickMs;

void Say(const QString& line) {
    std::printf("%s\n", qPrintable(line));
    std::fflush(stdout);
}

// One step per line, trimmed; blank lines and lines starting with # are skipped. A file that
// cannot be opened gives no steps, which the constructor treats as an empty script.
QStringList ReadSteps(const QString& path) {
    QFile file(path);
    QStringList steps;
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text)) {
        Say(QString("script: cannot open %1").arg(path));
        return steps;
    }
    QTextStream in(&file);
    in.setCodec("UTF-8");
    while (!in.atEnd()) {
        const QString line = in.readLine().trimmed();
        if (!line.isEmpty() && !line.startsWith('#')) {
            steps.append(line);
        }
    }
    return steps;
}

// A go-ahead file comes when the test that writes it has reached its state, however long that
// takes on a loaded machine (the test has deadlines of its own); every other step gives up.
bool HasDeadline(const QString& step) {
    // Only the first word counts: "wait-file x" has no deadline, while "wait 500" does.
    return step.section(' ', 0, 0) != QLatin1String("wait-file");
}

// Any other name gives 0, which makes a key step fail until its deadline ends the run.
int KeyCode(const QString& name) {
    if (name == "F1")
        return Qt::Key_F1;
    if (name == "Escape")
        return Qt::Key_Escape;
    if (name == "Return")
        return Qt::Key_Return;
    return 0;
}

QString ShownText(QWidget* widget) {
    if (auto* label = qobject_cast<QLabel*>(widget)) {
        return label->text();
    }
    if (auto* button = qobject_cast<QAbstractButton*>(widget)) {
        return button->text();
    }
    if (auto* edit = qobject_cast<QTextEdit*>(widget)) {
        return edit->toPlainText();
    }
    return QString();
}

// Includes child widgets, not only windows; isVisible is true only when the widget and all its
// ancestors are shown.
QList<QWidget*> VisibleWidgets() {
    QList<QWidget*> visible;
    for (QWidget* widget : QApplication::allWidgets()) {
        if (widget->isVisible()) {
            visible.append(widget);
        }
    }
    return visible;
}

template <typename Widget>
Widget* VisibleNamed(const QString& name) {
    for (QWidget* widget : VisibleWidgets()) {
        auto* typed = qobject_cast<Widget*>(widget);
        if (typed != nullptr && typed->objectName() == name && typed->isEnabled()) {
            return typed;
        }
    }
    return nullptr;
}

// Gives a number box its value, or picks a combo box item as the user would.
bool SetValue(const QString& name, int value) {
    // A spin box is looked for before a combo box of the same name; setValue clamps to the box's
    // range, so an out-of-range value still counts as done.
    if (auto* box = VisibleNamed<QSpinBox>(name)) {
        box->setValue(value);
        return true;
    }
    if (auto* combo = VisibleNamed<QComboBox>(name)) {
        if (value < 0 || value >= combo->count()) {
            return false;
        }
        combo->setCurrentIndex(value);
        // setCurrentIndex alone does not emit activated, which Qt emits only for user choices;
        // emitting it runs the handlers a real pick would.
        emit combo->activated(value);
        return true;
    }
    return false;
}

}  // namespace

bool UiScript::Reporting() {
    return !qEnvironmentVariableIsEmpty("CORVANE_UI_SCRIPT") ||
           !qEnvironmentVariableIsEmpty("CORVANE_UI_REPORT");
}

void UiScript::Report(const QString& line) {
    if (Reporting()) {
        Say(line);
    }
}

void UiScript::StartFromEnvironment() {
    if (!Reporting()) {
        return;
    }
    const QString path = qEnvironmentVariable("CORVANE_UI_SCRIPT");
    // Parented to qApp, so it lives as long as the application. With only the report variable set
    // it gets no steps and just reports windows and messages.
    new UiScript(path.isEmpty() ? QStringList() : ReadSteps(path), !path.isEmpty());
}

UiScript::UiScript(QStringList steps, bool runSteps) : QObject(qApp), steps_(std::move(steps)) {
    // A script path with no steps read (file missing or empty) ends the run with 3 as soon as the
    // loop starts; the timer is started all the same.
    if (runSteps && steps_.isEmpty()) {
        Say("script: no steps");
        // The event loop is not running yet: end it as soon as it starts.
        QTimer::singleShot(0, [] { QApplication::exit(3); });
    }
    connect(&timer_, &QTimer::timeout, this, &UiScript::tick);
    timer_.start(kTickMs);
}

void UiScript::tick() {
    ++tickCount_;
    reportNewWindows();
    if (acceptMessages_) {
        acceptMessage();
    }
    if (steps_.isEmpty()) {
        return;
    }
    // Only the first step is tried on a tick; on success stepStartTick_ restarts the count for the
    // next step's wait and deadline.
    if (perform(steps_.first())) {
        steps_.removeFirst();
        stepStartTick_ = tickCount_;
        return;
    }
    // More than 600 ticks of 50 ms, about 30 s, without success ends the run and drops the steps
    // left.
    if (HasDeadline(steps_.first()) && tickCount_ - stepStartTick_ > kStepTimeoutTicks) {
        Say(QString("script: step not possible: %1").arg(steps_.first()));
        steps_.clear();
        QApplication::exit(3);
    }
}

// Each top-level widget is reported once while it lives; forgetting it on destruction lets a later
// widget at the same address be reported.
void UiScript::reportNewWindows() {
    for (QWidget* widget : QApplication::topLevelWidgets()) {
        if (!widget->isVisible() || reported_.contains(widget)) {
            continue;
        }
        reported_.insert(widget);
        connect(widget, &QObject::destroyed, this, [this, widget] { reported_.remove(widget); });
        if (auto* box = qobject_cast<QMessageBox*>(widget)) {
            Say(QString("message: %1").arg(box->text()));
        } else {
            Say(QString("shown: %1 \"%2\"")
                    .arg(widget->metaObject()->className(), widget->windowTitle()));
        }
    }
}

QWidget* UiScript::visibleWindow(const QString& className) const {
    for (QWidget* widget : QApplication::topLevelWidgets()) {
        if (widget->isVisible() && widget->inherits(qPrintable(className))) {
            return widget;
        }
    }
    return nullptr;
}

bool UiScript::acceptMessage() {
    auto* box = qobject_cast<QMessageBox*>(visibleWindow("QMessageBox"));
    // The first button in buttons() is clicked, whatever its role; a box without buttons is left
    // alone.
    if (box == nullptr || box->buttons().isEmpty()) {
        return false;
    }
    box->buttons().first()->click();
    return true;
}

bool UiScript::answerMessage(const QString& buttonText) {
    auto* box = qobject_cast<QMessageBox*>(visibleWindow("QMessageBox"));
    if (box == nullptr) {
        return false;
    }
    for (QAbstractButton* button : box->buttons()) {
        // Mnemonic ampersands are removed first, so a button "&Yes" matches "Yes".
        if (button->text().remove('&') == buttonText) {
            button->click();
            return true;
        }
    }
    return false;
}

bool UiScript::perform(const QString& step) {
    const QString verb = step.section(' ', 0, 0);
    const QString argument = step.section(' ', 1);
    if (verb == "wait") {
        // Example: "wait 500" succeeds on the tenth tick after the previous step ended; an
        // argument that is not a number reads as 0 and succeeds at once.
        return (tickCount_ - stepStartTick_) * kTickMs >= argument.toInt();
    }
    if (verb == "wait-file") {
        return QFile::exists(argument);
    }
    if (verb == "click") {
        for (QWidget* widget : VisibleWidgets()) {
            auto* button = qobject_cast<QAbstractButton*>(widget);
            // Button text must match exactly, ampersands included, unlike answer.
            if (button != nullptr && button->isEnabled() && button->text() == argument) {
                // From the event loop, not from within this step: a button may open a modal
                // dialog, whose loop runs the next steps.
                QTimer::singleShot(0, button, &QAbstractButton::click);
                return true;
            }
        }
        return false;
    }
    if (verb == "close") {
        QWidget* window = visibleWindow(argument);
        if (window == nullptr) {
            return false;
        }
        // From the event loop as a click is: the close may end in a modal box.
        QTimer::singleShot(0, window, &QWidget::close);
        return true;
    }
    if (verb == "accept-message") {
        return acceptMessage();
    }
    if (verb == "answer") {
        return answerMessage(argument);
    }
    if (verb == "accept-messages") {
        // From here on every tick also clicks the first button of any visible message box; nothing
        // turns this off.
        acceptMessages_ = true;
        return true;
    }
    if (verb == "type") {
        // Types into the first visible line edit found, one key press per character with key code
        // 0 and the character as text; no releases are sent.
        for (QWidget* widget : VisibleWidgets()) {
            if (auto* field = qobject_cast<QLineEdit*>(widget)) {
                field->setFocus();
                for (const QChar character : argument) {
                    QKeyEvent press(QEvent::KeyPress, 0, Qt::NoModifier, QString(character));
                    QApplication::sendEvent(field, &press);
                }
                return true;
            }
        }
        return false;
    }
    if (verb == "key") {
        // A modal window takes the keys, as it would from the keyboard.
        QWidget* target = QApplication::activeModalWidget();
        if (target == nullptr) {
            target = QApplication::activeWindow();
        }
        if (target == nullptr) {
            const QWidgetList windows = QApplication::topLevelWidgets();
            for (QWidget* widget : windows) {
                if (widget->isVisible()) {
                    target = widget;
                }
            }
        }
        if (target == nullptr || KeyCode(argument) == 0) {
            return false;
        }
        // From the event loop as a click is: the key may end a job, and its end shows a box.
        QTimer::singleShot(0, target, [target, key = KeyCode(argument)] {
            QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier);
            QApplication::sendEvent(target, &press);
        });
        return true;
    }
    if (verb == "expect") {
        // Alternatives are split on " || "; the step succeeds when any visible widget's text
        // contains any of them.
        const QStringList texts = argument.split(QStringLiteral(" || "));
        for (QWidget* widget : VisibleWidgets()) {
            for (const QString& text : texts) {
                if (ShownText(widget).contains(text)) {
                    return true;
                }
            }
        }
        return false;
    }
    if (verb == "choose-file") {
        auto* dialog = qobject_cast<QFileDialog*>(visibleWindow("QFileDialog"));
        if (dialog == nullptr) {
            return false;
        }
        // As the user types the path into the name field, which has the focus and so ignores
        // selectFile().
        if (auto* name = qobject_cast<QLineEdit*>(dialog->focusWidget())) {
            name->setText(argument);
        } else {
            dialog->selectFile(argument);
        }
        static_cast<QDialog*>(dialog)->accept();  // the file dialog's own accept checks the path
        return true;
    }
    if (verb == "set") {
        return SetValue(argument.section(' ', 0, 0), argument.section(' ', 1).toInt());
    }
    if (verb == "expect-value") {
        auto* box = VisibleNamed<QSpinBox>(argument.section(' ', 0, 0));
        // Only a spin box is looked at; a combo box of that name leaves the step failing.
        return box != nullptr && box->value() == argument.section(' ', 1).toInt();
    }
    if (verb == "grab") {
        QWidget* window = visibleWindow(argument.section(' ', 0, 0));
        return window != nullptr && window->grab().save(argument.section(' ', 1));
    }
    // An unknown verb ends the run at once with 3, without waiting for a deadline.
    Say(QString("script: unknown step: %1").arg(step));
    steps_.clear();
    QApplication::exit(3);
    return false;
}
