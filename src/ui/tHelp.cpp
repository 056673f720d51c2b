#include "tHelp.h"

#include "WindowStyle.h"

namespace wiedhaak {

TfrmHelp* frmHelp = nullptr;

TfrmHelp::TfrmHelp(QWidget* parent) : QDialog(parent) {
    setWindowTitle("Help");
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    setFixedSize(457, 299);
    ApplyWindowFont(this);
}

}  // namespace wiedhaak
