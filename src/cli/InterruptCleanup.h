// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <string>

namespace wiedhaak {

// Removes the named files when the program is interrupted or ended by a signal (Ctrl-C, a request to end
// it, a closed terminal or pipe) until each is forgotten: an unfinished temporary output, report or list of
// removed lines is then not left behind. Up to kInterruptFiles at a time; returns the file's slot, or -1
// when the name is too long or every slot is taken (the file is then only removed by a normal end).
inline constexpr int kInterruptFiles = 8;
int RemoveOnInterrupt(const std::string& name);
// Stops removing the file of this slot on an interrupt; -1 does nothing.
void ForgetOnInterrupt(int slot);

}  // namespace wiedhaak
