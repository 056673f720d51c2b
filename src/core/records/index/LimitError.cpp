// SPDX-License-Identifier: GPL-3.0-or-later
#include "LimitError.h"

#include <string>

namespace wiedhaak {

// Gives each limit of the index its sentence in Dutch. The LimitError constructor passes that text
// to std::length_error, so that what() returns it, and keeps the limit itself for Which().
std::string_view LimitText(Limit limit) {
    switch (limit) {
        case Limit::RecordsOrLinks:
            return "het bestand heeft meer records of verwijzingen tussen records dan dit programma kan "
                   "bijhouden (4 miljard)";
        case Limit::CrossReferences:
            return "het bestand heeft meer verschillende verwijzingen (@...@) dan dit programma kan "
                   "bijhouden";
        case Limit::LongXrefs:
            return "de lange verwijzingen (@...@) van het bestand zijn samen groter dan 4 GB";
        case Limit::RecordBytes:
            return "een record van het bestand is groter dan 4 GB";
        case Limit::Texts:
            return "de namen en titels van een deel van het bestand zijn samen groter dan 4 GB";
    }
    // Reached only by a value that is none of the enumerators; with no default above, a compiler
    // can warn of one left out.
    return "";
}

LimitError::LimitError(Limit limit) : std::length_error(std::string(LimitText(limit))), limit_(limit) {}

}  // namespace wiedhaak
