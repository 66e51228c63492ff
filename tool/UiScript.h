#pragma once

#include <QObject>
#include <QSet>
#include <QStringList>
#include <QTimer>

class QWidget;

// Drives the program's own windows from a plain-text script for unattended runs (tests, demos,
// screenshots) and reports every window and message that appears on standard output:
//   shown: <class> "<title>"      message: <text>
// Script steps, one a line ('#' starts a comment); each but wait-file waits up to 30 s for its
// target:
//   click <button text>      close <window class>      accept-message
//   accept-messages          from now on every message box is accepted as it appears (for
//                            a message that may or may not come, as after a lost frame)
//   answer <button text>     a visible message box is answered with that button (Yes, No ...;
//                            the text without its '&' shortcut mark)
//   type <text>              key <F1|Escape|Return>    wait <ms>
//   wait-file <path>         until the file exists, without a time limit (a test's go-ahead at
//                            the state it needs)
//   grab <window class> <file.png>
//   expect <text>            a visible label, button or text box shows the text ("A || B":
//                            either of them, for a job whose outcome a fault's timing decides)
//   choose-file <path>       an open file dialog takes the path and is accepted
//   set <object name> <n>    a number box takes the value n, a combo box picks item n
//   expect-value <object name> <n>   a number box shows the value n
// When a step cannot be done the program ends with exit code 3.
class UiScript : public QObject {
    Q_OBJECT
public:
    // Starts the script named by CORVANE_UI_SCRIPT, if any; the window report runs either way
    // when CORVANE_UI_REPORT is set.
    static void StartFromEnvironment();
    // Whether windows report what they show (a script runs, or CORVANE_UI_REPORT is set).
    static bool Reporting();
    // One line of that report, when reporting: job windows say what a user would look at
    // (the target to touch now, whether the frame sees the touch).
    static void Report(const QString& line);

private:
    UiScript(QStringList steps, bool runSteps);
    void tick();
    void reportNewWindows();
    // True when the step is done; false to try again on the next tick.
    bool perform(const QString& step);
    QWidget* visibleWindow(const QString& className) const;
    // Clicks the first button of a visible message box; false when none is up.
    bool acceptMessage();
    // Clicks the button of a visible message box that shows this text; false when none does.
    bool answerMessage(const QString& buttonText);

    QTimer timer_;
    QStringList steps_;
    int stepStartTick_ = 0;
    int tickCount_ = 0;
    QSet<QWidget*> reported_;
    bool acceptMessages_ = false;
};
