#include "PlatformLook.h"

namespace wiedhaak {

std::optional<QFont> SystemWindowFont() {
    return std::nullopt;
}

bool UseSystemFileDialogs() {
    return false;
}

}  // namespace wiedhaak
