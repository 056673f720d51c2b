#include "kwInfoTool.h"

#include "WindowStyle.h"

namespace wiedhaak {

TfrmkwInfoTool* frmkwInfoTool = nullptr;

TfrmkwInfoTool::TfrmkwInfoTool(QWidget* parent) : QDialog(parent) {
    setWindowTitle("Informatie");
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
    setFixedSize(184, 239);
    ApplyWindowFont(this);
}

}  // namespace wiedhaak
