// SPDX-License-Identifier: GPL-3.0-or-later
#include "RegistryStore.h"
#include "StoreSandbox.h"
#include "kwKontroleTool.h"
#include "kwReg.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <string>
#include <vector>

namespace wiedhaak {
namespace {

// The tests run the start-up check on a store they have prepared and read back what it left there.
// A first start fills the maker key and the program key. Later starts write the maker's values
// again only when these are altered or carry too low a version, put the program's own values back,
// and remove an old Programma key directly below the maker. NormaliseVersion is tested apart from
// the store, on text alone.
constexpr RegistryRoot kRoot = RegistryRoot::CurrentUser;
constexpr const char* kMaker = "Software\\Varnolt\\";
constexpr const char* kProgram = "Software\\Varnolt\\Wiedhaak\\1.00\\";

// The base ends in a backslash and the subkey is put behind it: kProgram with "Programma" reads
// from Software\Varnolt\Wiedhaak\1.00\Programma.
std::string Read(const std::string& base, const std::string& sub, const std::string& name) {
    return TRegRead().ReadValue(kRoot, base, sub, name);
}

// The key is opened without creating it, so a missing key gives an empty list and the check does
// not change the store.
std::vector<std::string> ValueNames(const std::string& path) {
    auto key = OpenRegistryStore()->OpenKey(kRoot, path, false);
    return key ? key->ValueNames() : std::vector<std::string>{};
}

class StartUp : public ::testing::Test {
protected:
    test::StoreSandbox sandbox_;
};

// The values of the maker key and of the program key.
const std::vector<std::string> kMakerValues = {"Logo",     "Naam",       "Adres", "Postcode", "Plaats",
                                               "Telefoon", "GiroNummer", "Email", "HomePage", "Versie"};
const std::vector<std::string> kProgramValues = {"Naam", "Versie", "Datum", "Exe", "Help", "Email", "Path"};

// The list is taken by value, so sorting leaves the shared constants as they are.
std::vector<std::string> Sorted(std::vector<std::string> names) {
    std::sort(names.begin(), names.end());
    return names;
}

TEST_F(StartUp, FirstStartWritesTheThreeBlocks) {
    EXPECT_TRUE(TStartUpControle().CheckStartUp());
    // The registry may list values in any order; which values there are is what counts here.
    EXPECT_EQ(Sorted(ValueNames("Software\\Varnolt")), Sorted(kMakerValues));
    EXPECT_EQ(Sorted(ValueNames("Software\\Varnolt\\Wiedhaak\\1.00\\Programma")), Sorted(kProgramValues));
    EXPECT_EQ(Read(kMaker, "", "Logo"), "Varnolt");
    EXPECT_EQ(Read(kMaker, "", "Versie"), "4");
    EXPECT_EQ(Read(kProgram, "Programma", "Datum"), "10 september 2006");
    EXPECT_EQ(Read(kProgram, "Programma", "Exe"), "Wiedhaak.exe");
    EXPECT_EQ(Read(kProgram, "Programma", "Help"), "Wiedhaak.hlp");
    // Only a fragment is compared, so the rest of the address may change without touching this
    // test.
    EXPECT_NE(Read(kMaker, "", "HomePage").find(".example/"), std::string::npos);
}

TEST_F(StartUp, PathIsAFolderHoldingTheRunningProgram) {
    TStartUpControle().CheckStartUp();
    const std::string path = Read(kProgram, "Programma", "Path");
    ASSERT_FALSE(path.empty());
    EXPECT_EQ(path.back(), static_cast<char>(std::filesystem::path::preferred_separator));
    bool holdsThisProgram = false;
    for (const auto& entry : std::filesystem::directory_iterator(path)) {
        // Only the start of the name is compared, so an ending such as .exe does not matter. Once
        // true, the flag stays true for the remaining entries.
        holdsThisProgram =
            holdsThisProgram || entry.path().filename().string().rfind("settings_tests", 0) == 0;
    }
    EXPECT_TRUE(holdsThisProgram) << path;
}

// The maker's values are stored again as expandable text, which reads back the same: a start that rewrote
// a maker block would turn them into plain text.
TEST_F(StartUp, SecondStartKeepsTheMakerBlocksAndRestoresTheProgramBlock) {
    ASSERT_TRUE(TStartUpControle().CheckStartUp());
    auto maker = OpenRegistryStore()->OpenKey(kRoot, "Software\\Varnolt", false);
    ASSERT_TRUE(maker);
    for (const std::string& name : kMakerValues) {
        auto value = maker->GetValue(name);
        ASSERT_TRUE(value) << name;
        // The type serves as a mark: the data stays equal, so the start finds nothing altered, and
        // a rewrite would show as plain text.
        ASSERT_TRUE(maker->SetValue(name, RegistryValue{RegistryType::ExpandableText, value->data}));
    }
    TRegWrite().WriteValue(kRoot, kProgram, "Programma\\", "Datum", "1 januari 2020");
    // Extra is not one of the program's values. It must survive, which shows that the block is
    // filled in again and not deleted first.
    TRegWrite().WriteValue(kRoot, kProgram, "Programma\\", "Extra", "blijft");
    EXPECT_TRUE(TStartUpControle().CheckStartUp());
    EXPECT_EQ(Read(kProgram, "Programma", "Datum"), "10 september 2006");
    EXPECT_EQ(Read(kProgram, "Programma", "Extra"), "blijft");
    for (const std::string& name : kMakerValues) {
        // The key opened before the second start is used again here and must show the store as
        // that start left it.
        auto value = maker->GetValue(name);
        ASSERT_TRUE(value) << name;
        EXPECT_EQ(value->type, RegistryType::ExpandableText) << name << " was written again";
    }
}

TEST_F(StartUp, AlteredMakerBlockIsWrittenAgain) {
    ASSERT_TRUE(TStartUpControle().CheckStartUp());
    TRegWrite().WriteValue(kRoot, kMaker, "", "Naam", "Iemand anders");
    // An emptied value must count as altered, just like a changed one.
    TRegWrite().WriteValue(kRoot, kMaker, "", "Plaats", "");
    EXPECT_TRUE(TStartUpControle().CheckStartUp());
    EXPECT_NE(Read(kMaker, "", "Naam"), "Iemand anders");
    EXPECT_NE(Read(kMaker, "", "Plaats"), "");
}

struct VersionCase {
    const char* stored;
    bool rewritten;
};

// StartUp is already a googletest fixture, so only the parameter interface is added; TestWithParam
// would bring in a second Test base.
class StartUpVersion : public StartUp, public ::testing::WithParamInterface<VersionCase> {};

TEST_P(StartUpVersion, OlderAddressBlockIsRewritten) {
    ASSERT_TRUE(TStartUpControle().CheckStartUp());
    TRegWrite().WriteValue(kRoot, kMaker, "", "Versie", GetParam().stored);
    EXPECT_TRUE(TStartUpControle().CheckStartUp());
    // A newer version must be left as it was stored, not lowered to 4.
    EXPECT_EQ(Read(kMaker, "", "Versie"), GetParam().rewritten ? "4" : GetParam().stored);
}

// The outcomes agree with the three-digit forms tested below, where 4 is 400. "3" is 300 and "12"
// is 120, so both count as older, though 12 is more than 4 as a number. "4.1" is 410 and "5" is
// 500, so these stay. "abc" has no such form and is rewritten.
INSTANTIATE_TEST_SUITE_P(Cases, StartUpVersion,
                         ::testing::Values(VersionCase{"3", true}, VersionCase{"1.00", true},
                                           VersionCase{"12", true}, VersionCase{"abc", true},
                                           VersionCase{"", true}, VersionCase{"4", false},
                                           VersionCase{"4.1", false}, VersionCase{"5", false}),
                         [](const auto& info) {
                             std::string name = std::string("stored_") + info.param.stored;
                             for (char& c : name) {
                                 // googletest names allow only letters, digits and underscores:
                                 // "1.00" becomes stored_1_00. The cast is needed because isalnum
                                 // is undefined for negative char values.
                                 c = std::isalnum(static_cast<unsigned char>(c)) ? c : '_';
                             }
                             return name;
                         });

TEST_F(StartUp, RemovedKeyGoesWithEverythingBelowIt) {
    // This Programma lies directly below the maker key and has nested keys and a value, so
    // removing it takes a whole tree. The key of the same name below kProgram must remain.
    TRegWrite().WriteValue(kRoot, kMaker, "Programma\\Oud\\Dieper", "x", "1");
    TRegWrite().WriteValue(kRoot, kMaker, "Programma", "y", "2");
    EXPECT_TRUE(TStartUpControle().CheckStartUp());
    EXPECT_FALSE(TRegReadExtra().KeyExists(kRoot, kMaker, "Programma"));
    EXPECT_TRUE(TRegReadExtra().KeyExists(kRoot, kProgram, "Programma"));
}

struct NormaliseCase {
    const char* version;
    const char* normalised;
};

class NormaliseVersion : public ::testing::TestWithParam<NormaliseCase> {};

TEST_P(NormaliseVersion, GivesThreeDigitsOrEmpty) {
    EXPECT_EQ(TStartUpControle().NormaliseVersion(GetParam().version), GetParam().normalised);
}

// The results fit dropping the dot and filling up with zeros on the right: "3.5" becomes 35 and
// then 350, "0.5" becomes 050. Longer input is not cut, so "1234" keeps four digits. Letters, a
// second dot and a number beyond 32 bits give an empty text, while empty input gives 000.
INSTANTIATE_TEST_SUITE_P(Cases, NormaliseVersion,
                         ::testing::Values(NormaliseCase{"", "000"}, NormaliseCase{"4", "400"},
                                           NormaliseCase{"1.00", "100"}, NormaliseCase{"3.5", "350"},
                                           NormaliseCase{"4.1", "410"}, NormaliseCase{"12", "120"},
                                           NormaliseCase{"0.5", "050"}, NormaliseCase{"1234", "1234"},
                                           NormaliseCase{"abc", ""}, NormaliseCase{"1.2.3", ""},
                                           NormaliseCase{"99999999999", ""}));

}  // namespace
}  // namespace wiedhaak
