/*
 * Builds the dialog that shows a check's outcome. It holds a summary line, advice in red when
 * CheckSummary advises calibrating, the CheckPicture at four tenths of the screen's size, a line
 * naming the arrows' scale, and an OK button that accepts. The layout is fixed-size, and every
 * label is set to the picture's width so long texts wrap within it.
 */
#include "CheckResultWin.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include "CheckPicture.h"
#include "LanguageTexts.h"
#include "ToolCodes.h"
#include "ToolSettings.h"

namespace {

// The picture takes this share of the screen's width and height.
constexpr double kPictureShare = 0.4;

QLabel* TextLabel(const QString& text, QWidget* parent) {
    auto* label = new QLabel(text, parent);
    label->setWordWrap(true);
    return label;
}

QString ErrorsText(const CheckSummary& summary) {
    // With nothing measured there is no mean or worst to show.
    if (summary.measured() == 0) {
        return toolSettings.text(Text::CheckNothingMeasured);
    }
    return toolSettings.text(Text::CheckErrors)
        .arg(summary.mean(), 0, 'f', 1)
        .arg(summary.worst(), 0, 'f', 1)
        .arg(summary.measured())
        .arg(summary.points());
}

}  // namespace

CheckResultWin::CheckResultWin(const std::vector<CheckPoint>& points, QWidget* parent)
    : QDialog(parent) {
    const int screenWidth = LanguageTexts::ScreenWidth(toolSettings);
    const int screenHeight = LanguageTexts::ScreenHeight();
    setWindowTitle(toolSettings.text(Text::CheckTitle));
    setFont(toolSettings.m_font);
    QPalette white = palette();
    white.setColor(QPalette::Window, Qt::white);
    setPalette(white);
    setAutoFillBackground(true);

    const CheckSummary summary(points);
    auto* picture = new CheckPicture(points, screenWidth, screenHeight, this);
    // On a 1920x1080 screen the picture is 768 by 432.
    picture->setFixedSize(int(kPictureShare * screenWidth), int(kPictureShare * screenHeight));

    auto* layout = new QVBoxLayout(this);
    layout->setSizeConstraint(QLayout::SetFixedSize);
    layout->addWidget(TextLabel(ErrorsText(summary), this));
    QLabel* advice = TextLabel(
        toolSettings.text(summary.advisesCalibration() ? Text::CheckAdvice : Text::CheckGood),
        this);
    if (summary.advisesCalibration()) {
        advice->setStyleSheet("color: rgb(255, 0, 0);");
    }
    layout->addWidget(advice);
    layout->addWidget(picture);
    layout->addWidget(
        TextLabel(toolSettings.text(Text::CheckArrows).arg(picture->arrowScale()), this));
    auto* ok = new QPushButton(toolSettings.text(Text::Ok), this);
    connect(ok, &QPushButton::clicked, this, &QDialog::accept);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(ok);
    layout->addLayout(buttons);
    // Word-wrapped labels as wide as the picture.
    for (QLabel* label : findChildren<QLabel*>()) {
        label->setFixedWidth(picture->width());
    }
}
