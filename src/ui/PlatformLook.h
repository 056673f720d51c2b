#pragma once

#include <QFont>

#include <optional>

namespace wiedhaak {

// The system's own font for the windows where the system has one that they were laid out for: "MS Sans
// Serif" at 8 points on Windows. Nothing elsewhere, or where it is missing.
std::optional<QFont> SystemWindowFont();

// True where the program's file dialogs are the system's own (Windows); elsewhere Qt's own dialogs, which
// look and behave alike on every desktop.
bool UseSystemFileDialogs();

}  // namespace wiedhaak
