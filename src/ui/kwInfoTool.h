#pragma once

#include <QDialog>

namespace wiedhaak {

// The Info window: the identification record of the program and its maker, shown modally.
class TfrmkwInfoTool : public QDialog {
    Q_OBJECT

public:
    explicit TfrmkwInfoTool(QWidget* parent = nullptr);
};

// The one Info window of the program, created at start.
extern TfrmkwInfoTool* frmkwInfoTool;

}  // namespace wiedhaak
