// SPDX-License-Identifier: GPL-3.0-or-later
#include "RecordRules.h"

#include "TextOps.h"

namespace wiedhaak {

// A tag shorter than 3 or longer than 6 characters is refused by its length, before the list is
// searched.
bool IsContactTag(std::string_view tag) {
    if (tag.size() < 3 || tag.size() > 6) {
        return false;
    }
    for (const std::string_view contact : kContactTags) {
        if (EqualsUpperCased(tag, contact)) {
            return true;
        }
    }
    return false;
}

}  // namespace wiedhaak
