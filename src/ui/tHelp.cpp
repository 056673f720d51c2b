#include "tHelp.h"

#include "WindowStyle.h"

namespace wiedhaak {

TfrmHelp* frmHelp = nullptr;

TfrmHelp::TfrmHelp(QWidget* parent) : QDialog(parent) {
    SetUpFixedWindow(this, "Help", 457, 299, Frame::Dialog);
}

}  // namespace wiedhaak
