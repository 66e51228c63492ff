/*
 * Shows the worker's step as the bar's text and value and reports each new step once to unattended
 * runs; ended forgets the step, so the next store reports its first step again.
 */
#include "StoreProgressBar.h"

#include "StoreTexts.h"
#include "UiScript.h"

StoreProgressBar::StoreProgressBar(QWidget* parent) : QProgressBar(parent) {
    setRange(0, 100);
    setTextVisible(true);
    hide();
}

void StoreProgressBar::showStep(int step, int percent) {
    const QString text = StoreTexts::Step(step, percent);
    // Unattended runs hear each step once, not every percent.
    if (step != step_) {
        UiScript::Report(QStringLiteral("store: %1").arg(text));
    }
    step_ = step;
    setFormat(text);
    setValue(percent);
    show();
}

void StoreProgressBar::ended() {
    step_ = -1;
    hide();
}
