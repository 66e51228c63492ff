#pragma once

#include <QDialog>

#include "KeyLayout.h"

class QLabel;
class QLineEdit;

// The key set dialog: how many key groups each side of the frame has and how many keys each
// group holds. OK stores the layout in the settings file; Cancel stores nothing.
class SetWin : public QDialog {
    Q_OBJECT
public:
    static int instanceFlag;

    // Builds the dialog with the layout the settings file holds; the opener runs it.
    explicit SetWin(QWidget* parent);

public slots:
    // Stores the layout and closes, or says why the layout can not be stored and stays open.
    void OKSlot();

private:
    QLineEdit* addEdit(int x, int y, const char* pattern, int value);

    // Group count, then the keys of groups 1 to 3, per side.
    QLineEdit* edits_[KeyLayout::kSides][1 + KeyLayout::kMaxGroups];
    QLabel* problem_;
};
