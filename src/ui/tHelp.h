#pragma once

#include <QDialog>

namespace wiedhaak {

// The Help window: a fixed text on how to use the program, shown modally.
class TfrmHelp : public QDialog {
    Q_OBJECT

public:
    explicit TfrmHelp(QWidget* parent = nullptr);
};

// The one Help window of the program, created at start.
extern TfrmHelp* frmHelp;

}  // namespace wiedhaak
