// SPDX-License-Identifier: GPL-3.0-or-later
#include "RecordRules.h"
#include "RuleCases.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

namespace wiedhaak {
namespace {

using namespace test;

// Where the file's name starts in a value that is a path on the user's computer; none for any other.
TEST(PathsRule, LocalPathsAndWhereTheirNameStarts) {
    const std::pair<const char*, std::optional<std::size_t>> cases[] = {
        {"D:\\Users\\PRC\\Downloads\\1850 Census(11)-1.jpg", 23},
        {"c:/foto's/opa.jpg", 10},
        {"\\\\server\\share\\opa.jpg", 15},
        {"/home/piet/Foto/opa.jpg", 16},
        {"/Users/piet/opa.jpg", 12},
        {"file:///C:/Users/piet/opa.jpg", 22},
        {"FILE:///home/piet/", 18},
        {"opa.jpg", std::nullopt},
        {"https://example.org/opa.jpg", std::nullopt},
        {"/tmp/opa.jpg", std::nullopt},
        {"media/opa.jpg", std::nullopt},
        {"C:", std::nullopt},
        {"", std::nullopt},
    };
    for (const auto& [value, name] : cases) {
        EXPECT_EQ(LocalPathNameAt(std::string_view(value)), name) << value;
        const std::string text(value);
        // Widening character by character works because the values are plain ASCII: each char
        // becomes one UTF-16 unit, so the same offset holds for both widths.
        const std::u16string wide(text.begin(), text.end());
        EXPECT_EQ(LocalPathNameAt(std::u16string_view(wide)), name) << value;
    }
}

// Takes the rules by value and adds the option to them, so that it can be stacked on another set,
// as in NoPaths(Living()).
RecordRules NoPaths(RecordRules rules = {}) {
    rules.noPaths = true;
    return rules;
}

class Paths : public RuleRuns {};
TEST_P(Paths, ShortenedToTheFileName) {
    Check();
}

// The header's FILE line goes whole, while elsewhere the path is cut to its name: "2 FILE
// C:\a\c.jpg" becomes "2 FILE c.jpg". Only FILE values are touched, so the path in "1 NOTE zie
// C:\x" stays, as do web addresses and bare names. In the row with the living, @I1@ goes as a
// whole and its path with it.
const RuleCase kPathsCases[] = {
    {"header_file_goes_media_keep_their_names",
     NoPaths(),
     {},
     {"0 HEAD", "1 SOUR PROG", "1 FILE D:\\Family Tree Maker\\imp_FTM_LINK.ged", "1 CHAR UTF-8",
      "0 @O1@ OBJE", "1 FILE D:\\Users\\PRC\\Downloads\\census-1.jpg", "2 FORM jpg", "0 TRLR"},
     {"0 HEAD", "1 SOUR PROG", "1 CHAR UTF-8", "0 @O1@ OBJE", "1 FILE census-1.jpg", "2 FORM jpg", "0 TRLR"}},
    {"at_any_level_and_only_local_paths",
     NoPaths(),
     {},
     {"0 @I1@ INDI", "1 OBJE", "2 FILE /home/piet/foto.jpg", "2 FILE https://example.org/a.jpg",
      "2 FILE opa.jpg", "1 NOTE zie C:\\x", "0 @S1@ SOUR", "1 OBJE", "2 FILE file:///Users/p/bron.pdf"},
     {"0 @I1@ INDI", "1 OBJE", "2 FILE foto.jpg", "2 FILE https://example.org/a.jpg", "2 FILE opa.jpg",
      "1 NOTE zie C:\\x", "0 @S1@ SOUR", "1 OBJE", "2 FILE bron.pdf"}},
    {"with_the_living_and_the_contact",
     NoPaths(Living()),
     {},
     {"0 HEAD", "1 FILE /home/p/boom.ged", "0 @I1@ INDI", "1 BIRT", "2 DATE 1990", "1 OBJE",
      "2 FILE C:\\a\\b.jpg", "0 @I2@ INDI", "1 DEAT Y", "1 OBJE", "2 FILE C:\\a\\c.jpg"},
     {"0 HEAD", "0 @I2@ INDI", "1 DEAT Y", "1 OBJE", "2 FILE c.jpg"}},
    {"without_the_option_paths_stay",
     Living(),
     {},
     {"0 HEAD", "1 FILE /home/p/boom.ged", "0 @O1@ OBJE", "1 FILE C:\\a\\b.jpg"},
     {"0 HEAD", "1 FILE /home/p/boom.ged", "0 @O1@ OBJE", "1 FILE C:\\a\\b.jpg"}},
};
WIEDHAAK_RULE_CASES(Paths, kPathsCases);

}  // namespace
}  // namespace wiedhaak
