// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

namespace wiedhaak {

// The results of a modally shown window: OK from a confirming button, Cancel from a cancelling button or
// from closing the window.
enum ModalResult : int {
    mrOk = 1,
    mrCancel = 2,
};

}  // namespace wiedhaak
