// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <string>

namespace wiedhaak {

// The identification record of the program and its maker in the per-user store, written at every start.
class TStartUpControle {
public:
    // Writes the maker name block and the address block when they are missing, altered or (the address
    // block) outdated, writes the program block, and returns true when all three now read back intact.
    bool CheckStartUp();

    // The version text made comparable: "4" gives "400", "1.00" gives "100", "0.5" gives "050"; empty text
    // gives "000"; a text that is no number after removing its first point gives empty text.
    std::string NormaliseVersion(std::string Version);

private:
    void WriteMakerName();
    void WriteMakerAddress();
    void WriteProgramBlock();
    // True when the stored address block's version is older than this program's (or is no number).
    bool AddressBlockOutdated();

    bool MakerNameIntact();
    bool AddressBlockIntact();
    bool ProgramBlockIntact();
};

// The folder the running program lies in, ending in the system's separator ("\" on Windows).
std::string RunningProgramFolder();

}  // namespace wiedhaak
