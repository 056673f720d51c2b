#include "RegistryStore.h"
#include "StoreSandbox.h"
#include "kwKontroleTool.h"
#include "kwReg.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cctype>
#include <string>
#include <vector>

namespace wiedhaak {
namespace {

constexpr RegistryRoot kRoot = RegistryRoot::CurrentUser;
constexpr const char* kMaker = "Software\\Varnolt\\";
constexpr const char* kProgram = "Software\\Varnolt\\Wiedhaak\\1.00\\";

std::string Read(const std::string& base, const std::string& sub, const std::string& name) {
    return TRegRead().ReadValue(kRoot, base, sub, name);
}

std::vector<std::string> ValueNames(const std::string& path) {
    auto key = OpenRegistryStore()->OpenKey(kRoot, path, false);
    return key ? key->ValueNames() : std::vector<std::string>{};
}

class StartUp : public ::testing::Test {
protected:
    test::StoreSandbox sandbox_;
};

TEST_F(StartUp, FirstStartWritesTheThreeBlocksInOrder) {
    EXPECT_TRUE(TStartUpControle().CheckStartUp());
    const std::vector<std::string> maker = {"Logo",     "Naam",       "Adres", "Postcode", "Plaats",
                                            "Telefoon", "GiroNummer", "Email", "HomePage", "Versie"};
    EXPECT_EQ(ValueNames("Software\\Varnolt"), maker);
    const std::vector<std::string> program = {"Naam", "Versie", "Datum", "Exe", "Help", "Email", "Path"};
    EXPECT_EQ(ValueNames("Software\\Varnolt\\Wiedhaak\\1.00\\Programma"), program);
    EXPECT_EQ(Read(kMaker, "", "Logo"), "Varnolt");
    EXPECT_EQ(Read(kMaker, "", "Versie"), "4");
    EXPECT_EQ(Read(kProgram, "Programma", "Datum"), "10 september 2006");
    EXPECT_EQ(Read(kProgram, "Programma", "Exe"), "Wiedhaak.exe");
    EXPECT_EQ(Read(kProgram, "Programma", "Help"), "Wiedhaak.hlp");
    EXPECT_NE(Read(kMaker, "", "HomePage").find(".example/"), std::string::npos);
}

TEST_F(StartUp, PathIsTheRunningProgramsFolder) {
    TStartUpControle().CheckStartUp();
    char self[4096] = {};
    ASSERT_GT(::readlink("/proc/self/exe", self, sizeof self - 1), 0);
    std::string full(self);
    EXPECT_EQ(Read(kProgram, "Programma", "Path"), full.substr(0, full.rfind('/') + 1));
}

TEST_F(StartUp, SecondStartKeepsTheMakerBlocksAndRestoresTheProgramBlock) {
    ASSERT_TRUE(TStartUpControle().CheckStartUp());
    TRegWrite().WriteValue(kRoot, kProgram, "Programma\\", "Datum", "1 januari 2020");
    TRegWrite().WriteValue(kRoot, kProgram, "Programma\\", "Extra", "blijft");
    EXPECT_TRUE(TStartUpControle().CheckStartUp());
    EXPECT_EQ(Read(kProgram, "Programma", "Datum"), "10 september 2006");
    EXPECT_EQ(Read(kProgram, "Programma", "Extra"), "blijft");
}

TEST_F(StartUp, AlteredMakerBlockIsWrittenAgain) {
    ASSERT_TRUE(TStartUpControle().CheckStartUp());
    TRegWrite().WriteValue(kRoot, kMaker, "", "Naam", "Iemand anders");
    TRegWrite().WriteValue(kRoot, kMaker, "", "Plaats", "");
    EXPECT_TRUE(TStartUpControle().CheckStartUp());
    EXPECT_NE(Read(kMaker, "", "Naam"), "Iemand anders");
    EXPECT_NE(Read(kMaker, "", "Plaats"), "");
}

struct VersionCase {
    const char* stored;
    bool rewritten;
};

class StartUpVersion : public StartUp, public ::testing::WithParamInterface<VersionCase> {};

TEST_P(StartUpVersion, OlderAddressBlockIsRewritten) {
    ASSERT_TRUE(TStartUpControle().CheckStartUp());
    TRegWrite().WriteValue(kRoot, kMaker, "", "Versie", GetParam().stored);
    EXPECT_TRUE(TStartUpControle().CheckStartUp());
    EXPECT_EQ(Read(kMaker, "", "Versie"), GetParam().rewritten ? "4" : GetParam().stored);
}

INSTANTIATE_TEST_SUITE_P(Cases, StartUpVersion,
                         ::testing::Values(VersionCase{"3", true}, VersionCase{"1.00", true},
                                           VersionCase{"12", true}, VersionCase{"abc", true},
                                           VersionCase{"", true}, VersionCase{"4", false},
                                           VersionCase{"4.1", false}, VersionCase{"5", false}),
                         [](const auto& info) {
                             std::string name = std::string("stored_") + info.param.stored;
                             for (char& c : name) {
                                 c = std::isalnum(static_cast<unsigned char>(c)) ? c : '_';
                             }
                             return name;
                         });

TEST_F(StartUp, RemovedKeyGoesWithEverythingBelowIt) {
    TRegWrite().WriteValue(kRoot, kMaker, "Programma\\Oud\\Dieper", "x", "1");
    TRegWrite().WriteValue(kRoot, kMaker, "Programma", "y", "2");
    EXPECT_TRUE(TStartUpControle().CheckStartUp());
    EXPECT_FALSE(TRegReadExtra().KeyExists(kRoot, kMaker, "Programma"));
    EXPECT_TRUE(TRegReadExtra().KeyExists(kRoot, kProgram, "Programma"));
}

TEST_F(StartUp, StoreRefusingEveryWriteGivesNegativeVerdict) {
    sandbox_.UseStore("/dev/null/registry.sqlite");
    EXPECT_FALSE(TStartUpControle().CheckStartUp());
}

TEST_F(StartUp, ReadOnlyStoreWithIntactBlocksStillStarts) {
    ASSERT_TRUE(TStartUpControle().CheckStartUp());
    sandbox_.UseStore("file:" + sandbox_.StoreFile() + "?mode=ro");
    EXPECT_TRUE(TStartUpControle().CheckStartUp());
}

struct NormaliseCase {
    const char* version;
    const char* normalised;
};

class NormaliseVersion : public ::testing::TestWithParam<NormaliseCase> {};

TEST_P(NormaliseVersion, GivesThreeDigitsOrEmpty) {
    EXPECT_EQ(TStartUpControle().NormaliseVersion(GetParam().version), GetParam().normalised);
}

INSTANTIATE_TEST_SUITE_P(Cases, NormaliseVersion,
                         ::testing::Values(NormaliseCase{"", "000"}, NormaliseCase{"4", "400"},
                                           NormaliseCase{"1.00", "100"}, NormaliseCase{"3.5", "350"},
                                           NormaliseCase{"4.1", "410"}, NormaliseCase{"12", "120"},
                                           NormaliseCase{"0.5", "050"}, NormaliseCase{"1234", "1234"},
                                           NormaliseCase{"abc", ""}, NormaliseCase{"1.2.3", ""},
                                           NormaliseCase{"99999999999", ""}));

}  // namespace
}  // namespace wiedhaak
