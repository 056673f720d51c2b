#include "kwInfoTool.h"

#include "WindowStyle.h"

namespace wiedhaak {

TfrmkwInfoTool* frmkwInfoTool = nullptr;

TfrmkwInfoTool::TfrmkwInfoTool(QWidget* parent) : QDialog(parent) {
    SetUpFixedWindow(this, "Informatie", 184, 239, Frame::NoTitleButtons);
}

}  // namespace wiedhaak
