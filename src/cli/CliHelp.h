// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

namespace wiedhaak {

// What --help prints, and the licence that --version prints after the version and the copyright.
extern const char* const kHelpText;
extern const char* const kLicenceText;

}  // namespace wiedhaak
