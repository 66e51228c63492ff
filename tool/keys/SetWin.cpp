#include "SetWin.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <algorithm>

#include "ToolCodes.h"
#include "ToolSettings.h"
#include "UserSettingsFile.h"

int SetWin::instanceFlag = 0;

namespace {

constexpr int kMargin = 40;
constexpr int kLabelWidth = 100;  // at least; wider when a label's text needs it
constexpr int kEditWidth = 50;
constexpr int kSideGap = 50;  // between an edit and the next side's labels
constexpr int kRowY[1 + KeyLayout::kMaxGroups] = {50, 90, 130, 170};

QLabel* AddLabel(QWidget* parent, const QString& text, const QRect& geometry) {
    auto* label = new QLabel(text, parent);
    label->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    // Never lower than its text in the dialog's font.
    label->setGeometry(geometry.x(), geometry.y(), geometry.width(),
                       std::max(geometry.height(), label->sizeHint().height()));
    return label;
}

}  // namespace

SetWin::SetWin(QWidget* parent) : QDialog(parent) {
    instanceFlag = 1;
    setWindowTitle(toolSettings.text(Text::KeySetTitle));
    const QFont& font = toolSettings.m_font;
    setFont(QFont(font.family(), font.pointSize() - 1));
    QPalette white = palette();
    white.setColor(QPalette::Window, QColor(255, 255, 255));
    setPalette(white);
    setAutoFillBackground(true);

    // A file that cannot be opened leaves the block as the last read in this run found it.
    UserSettingsFile::Read();
    const KeyLayout layout = GetKeyLayout(UserSettingsFile::block());
    // The labels are as wide as their texts need in the dialog's font (the font grows with the
    // screen); with a small font the dialog is 455 pixels wide.
    QStringList rowTexts = {toolSettings.text(Text::GroupCount)};
    for (int group = 0; group < KeyLayout::kMaxGroups; ++group) {
        rowTexts << toolSettings.text(Text::GroupKeys).arg(group + 1);
    }
    int labelWidth = kLabelWidth;
    for (const QString& text : rowTexts) {
        labelWidth = std::max(labelWidth, fontMetrics().horizontalAdvance(text) + 6);
    }
    const int headers[KeyLayout::kSides] = {Text::LeftKeyInfo, Text::RightKeyInfo};
    int sideWidth = labelWidth + 10 + kEditWidth + kSideGap;
    for (int header : headers) {
        sideWidth = std::max(sideWidth,
                             fontMetrics().horizontalAdvance(toolSettings.text(header)) + kSideGap);
    }
    QLabel* lastRow = nullptr;
    for (int side = 0; side < KeyLayout::kSides; ++side) {
        const int x = kMargin + sideWidth * side;
        AddLabel(this, toolSettings.text(headers[side]), QRect(x, 10, sideWidth - kSideGap, 30));
        for (int row = 0; row < 1 + KeyLayout::kMaxGroups; ++row) {
            lastRow = AddLabel(this, rowTexts[row], QRect(x, kRowY[row], labelWidth, 30));
            edits_[side][row] =
                addEdit(x + labelWidth + 10, kRowY[row], row == 0 ? "[0-3]" : "[0-9]+",
                        row == 0 ? layout.groups[side] : layout.keys[side][row - 1]);
        }
    }
    const int width = kMargin + 2 * sideWidth - 5;
    problem_ = new QLabel(this);
    problem_->setStyleSheet("color:rgb(255,0,0)");
    // Below the last row, however tall the font made it.
    const int problemY = std::max(196, lastRow->geometry().bottom() + 4);
    problem_->setGeometry(kMargin, problemY, width - 2 * kMargin,
                          std::max(24, problem_->sizeHint().height()));
    const int buttonY = problem_->geometry().bottom() + 2;
    auto* ok = new QPushButton(toolSettings.text(Text::Ok), this);
    ok->setGeometry(width - 235, buttonY, 85, std::max(30, ok->sizeHint().height()));
    connect(ok, &QPushButton::clicked, this, &SetWin::OKSlot);
    auto* cancel = new QPushButton(toolSettings.text(Text::Cancel), this);
    cancel->setGeometry(width - 130, buttonY, 85, std::max(30, cancel->sizeHint().height()));
    connect(cancel, &QPushButton::clicked, this, &SetWin::close);
    resize(width, std::max(270, ok->geometry().bottom() + 20));
}

QLineEdit* SetWin::addEdit(int x, int y, const char* pattern, int value) {
    auto* edit = new QLineEdit(QString::number(value), this);
    edit->setValidator(new QRegularExpressionValidator(QRegularExpression(pattern), edit));
    edit->setGeometry(x, y, kEditWidth, 25);
    return edit;
}

// Each edit is kept as its low 8 bits, as the file holds bytes. The counted groups are checked
// on the numbers as typed, so that 260 keys are not taken for 4.
void SetWin::OKSlot() {
    KeyLayout layout;
    for (int side = 0; side < KeyLayout::kSides; ++side) {
        const int groups = edits_[side][0]->text().toInt();
        layout.groups[side] = std::uint8_t(groups);
        int total = 0;
        for (int group = 0; group < KeyLayout::kMaxGroups; ++group) {
            const int keys = edits_[side][1 + group]->text().toInt();
            layout.keys[side][group] = std::uint8_t(keys);
            if (group >= groups) {
                continue;
            }
            if (keys == 0) {
                problem_->setText(toolSettings.text(Text::GroupNeedsKey));
                return;
            }
            total += std::min(keys, KeyLayout::kMaxSideKeys + 1);
        }
        if (total > KeyLayout::kMaxSideKeys) {
            problem_->setText(toolSettings.text(Text::SideKeyLimit).arg(KeyLayout::kMaxSideKeys));
            return;
        }
    }
    PutKeyLayout(UserSettingsFile::block(), layout);
    UserSettingsFile::Rewrite();
    close();
}
