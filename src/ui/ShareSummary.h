// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "Publication.h"

#include <cstdint>
#include <string>
#include <vector>

namespace wiedhaak {

// What Wiedhaak Delen says of a file, in sentences for someone who never used the command line: no option
// names, no codes.

// A number as Dutch writes it: 518.845.
std::string DutchNumber(std::uint64_t number);

// What a preview found: who goes and why, who stays and why, what else goes, the lines that name someone
// who goes or hold an e-mail address or a telephone number, and how much of the file is left. The tags are
// those that go with all below them.
std::string SummaryText(const PublishSummary& summary, const std::vector<std::string>& tags);

// Why the file is not made ready to share, for the file of this name.
std::string RefusalText(const Refusal& refusal, const std::string& file);

}  // namespace wiedhaak
