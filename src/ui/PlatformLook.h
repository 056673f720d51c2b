// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QFont>

#include <optional>

class QFileDialog;

namespace wiedhaak {

// Called before the application is made: chooses how the windows draw their texts where the system's own
// way draws them badly. Nothing where the user chose a platform for Qt.
void ChooseTextDrawing();

// The system's own font for the windows where the system has one that they were laid out for: "MS Sans
// Serif" at 8 points on Windows, in a scalable form, so that it keeps its size at every display scale.
// Nothing elsewhere, or where none is there.
std::optional<QFont> SystemWindowFont();

// Called after the application is made, by a program drawn in the system's own font: where that font does
// not come out as itself (Wine names Tahoma for it, and finds a serif face in its place), the first of
// Windows' own sans-serif faces that does, or else one of the system Wine runs on, at the same size.
// Nothing elsewhere.
void KeepSystemFontWhole();

// True where the program's file dialogs are the system's own (Windows); elsewhere Qt's own dialogs, which
// look and behave alike on every desktop.
bool UseSystemFileDialogs();

// Qt's own file dialogs remember the last folder and a history in the user's settings: read back when a
// dialog is made, written when it is destroyed. The program keeps no state between starts. Called before
// the dialogs are made: where those settings are files (not on Windows), they go nowhere from then on.
void KeepNoToolkitSettings();

// Called after a file dialog is made: on Windows, where those settings are in the registry and cannot be
// sent elsewhere, what they gave the dialog is dropped: the system's dialog opens where the system
// chooses, Qt's own in the current folder with no history. Nothing elsewhere.
void DropRememberedFolder(QFileDialog* dialog);

}  // namespace wiedhaak
