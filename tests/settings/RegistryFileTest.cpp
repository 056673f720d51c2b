#include "RegistryFile.h"
#include "RegistryStore.h"
#include "StoreSandbox.h"
#include "TempDir.h"

#include <gtest/gtest.h>

#include <string>

namespace wiedhaak {
namespace {

constexpr RegistryRoot kRoot = RegistryRoot::CurrentUser;

class RegistryFile : public ::testing::Test {
protected:
    test::StoreSandbox sandbox_;
};

TEST_F(RegistryFile, ExportThenImportGivesTheSameStore) {
    {
        auto store = OpenRegistryStore();
        auto key = store->OpenKey(kRoot, "Software\\Varnolt", true);
        ASSERT_TRUE(key);
        key->SetValue("Logo", {RegistryType::Text, "Varnolt"});
        key->SetValue("", {RegistryType::Text, "standaard"});
        key->SetValue("Aanhalingen", {RegistryType::Text, "zeg \"ja\" \\ nee"});
        key->SetValue("Regels", {RegistryType::Text, "een\r\ntwee"});
        key->SetValue("Pad", {RegistryType::ExpandableText, "%HOME%\\wiedhaak"});
        key->SetValue("Getal", {RegistryType::Number, std::string("\x04\x03\x02\x01", 4)});
        key->SetValue("Bytes", {RegistryType::Binary, std::string("\x00\xff\x10", 3)});
        key->SetValue("Accent", {RegistryType::Text, "Ren\xC3\xA9"});
        store->OpenKey(kRoot, "Software\\Varnolt\\Wiedhaak\\1.00\\Programma", true)
            ->SetValue("Naam", {RegistryType::Text, "Wiedhaak"});
    }
    auto exported = ExportRegistry(*OpenRegistryStore(), kRoot, "Software\\Varnolt");
    ASSERT_TRUE(exported);
    for (const char* line : {"[HKEY_CURRENT_USER\\Software\\Varnolt]\n", "\n\"Logo\"=\"Varnolt\"\n",
                             "\n@=\"standaard\"\n", "\n\"Aanhalingen\"=\"zeg \\\"ja\\\" \\\\ nee\"\n"}) {
        EXPECT_NE(exported->find(line), std::string::npos) << line << " in\n" << *exported;
    }
    EXPECT_NE(exported->find("\"Getal\"=dword:01020304\n"), std::string::npos) << *exported;

    ASSERT_TRUE(OpenRegistryStore()->DeleteKeyTree(kRoot, "Software\\Varnolt"));
    ASSERT_TRUE(OpenRegistryStore()->Apply(kRoot, ParseRegistryFile(*exported)));
    EXPECT_EQ(ExportRegistry(*OpenRegistryStore(), kRoot, "Software\\Varnolt"), exported);
    auto key = OpenRegistryStore()->OpenKey(kRoot, "Software\\Varnolt", false);
    ASSERT_TRUE(key);
    EXPECT_EQ(key->GetValue("Pad"), (RegistryValue{RegistryType::ExpandableText, "%HOME%\\wiedhaak"}));
    EXPECT_EQ(key->GetValue("Regels"), (RegistryValue{RegistryType::Text, "een\r\ntwee"}));
}

TEST_F(RegistryFile, ExportOfOneKeyAndOfAMissingKey) {
    OpenRegistryStore()
        ->OpenKey(kRoot, "Software\\Varnolt\\Sub", true)
        ->SetValue("x", {RegistryType::Text, "1"});
    OpenRegistryStore()->OpenKey(kRoot, "Software\\Ander", true)->SetValue("y", {RegistryType::Text, "2"});
    EXPECT_EQ(ExportRegistry(*OpenRegistryStore(), kRoot, "software\\varnolt\\"),
              "Windows Registry Editor Version 5.00\n\n[HKEY_CURRENT_USER\\Software\\Varnolt]\n\n"
              "[HKEY_CURRENT_USER\\Software\\Varnolt\\Sub]\n\"x\"=\"1\"\n\n");
    EXPECT_EQ(ExportRegistry(*OpenRegistryStore(), kRoot, "Software\\Nergens"), std::nullopt);
}

TEST_F(RegistryFile, ImportDeletesKeysAndValuesAndReadsUtf16) {
    OpenRegistryStore()
        ->OpenKey(kRoot, "Software\\Oud\\Dieper", true)
        ->SetValue("x", {RegistryType::Text, "1"});
    OpenRegistryStore()
        ->OpenKey(kRoot, "Software\\Varnolt", true)
        ->SetValue("Weg", {RegistryType::Text, "1"});
    std::string text =
        "Windows Registry Editor Version 5.00\r\n\r\n[-HKEY_CURRENT_USER\\Software\\Oud]\r\n\r\n"
        "[HKCU\\Software\\Varnolt]\r\n\"Weg\"=-\r\n\"Nieuw\"=\"ja\"\r\n\"Lang\"=hex:01,02,\\\r\n  03\r\n";
    std::string utf16 = "\xFF\xFE";
    for (char c : text) {
        utf16 += c;
        utf16 += '\0';
    }
    ASSERT_TRUE(OpenRegistryStore()->Apply(kRoot, ParseRegistryFile(utf16)));
    auto store = OpenRegistryStore();
    EXPECT_FALSE(store->OpenKey(kRoot, "Software\\Oud", false));
    auto key = store->OpenKey(kRoot, "Software\\Varnolt", false);
    ASSERT_TRUE(key);
    EXPECT_FALSE(key->GetValue("Weg"));
    EXPECT_EQ(key->GetValue("Nieuw"), (RegistryValue{RegistryType::Text, "ja"}));
    EXPECT_EQ(key->GetValue("Lang"), (RegistryValue{RegistryType::Binary, "\x01\x02\x03"}));
}

struct MalformedCase {
    const char* name;
    const char* text;
    std::size_t line;
};

class RegistryFileMalformed : public ::testing::TestWithParam<MalformedCase> {};

TEST_P(RegistryFileMalformed, IsRefusedWithItsLineNumber) {
    try {
        ParseRegistryFile(GetParam().text);
        FAIL() << "accepted: " << GetParam().text;
    } catch (const RegistryFileError& error) {
        EXPECT_EQ(error.Line(), GetParam().line) << error.what();
    }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, RegistryFileMalformed,
    ::testing::Values(
        MalformedCase{"no_header", "[HKEY_CURRENT_USER\\X]\n", 1},
        MalformedCase{"value_before_key", "Windows Registry Editor Version 5.00\n\n\"a\"=\"b\"\n", 3},
        MalformedCase{"other_root", "Windows Registry Editor Version 5.00\n[HKEY_LOCAL_MACHINE\\X]\n", 2},
        MalformedCase{"unclosed_key", "Windows Registry Editor Version 5.00\n[HKEY_CURRENT_USER\\X\n", 2},
        MalformedCase{"unclosed_text", "Windows Registry Editor Version 5.00\n[HKCU\\X]\n\"a\"=\"b\n", 3},
        MalformedCase{"bad_dword", "Windows Registry Editor Version 5.00\n[HKCU\\X]\n\"a\"=dword:12\n", 3},
        MalformedCase{"bad_hex", "Windows Registry Editor Version 5.00\n[HKCU\\X]\n\n\"a\"=hex:1,zz\n", 4},
        MalformedCase{"empty_key_name", "Windows Registry Editor Version 5.00\n[HKCU\\X\\\\Y]\n", 2},
        MalformedCase{"no_equals", "Windows Registry Editor Version 5.00\n[HKCU\\X]\n\"a\" \"b\"\n", 3}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(RegistryFile, KeyNamesAsTheUserGivesThem) {
    EXPECT_EQ(KeyPathBelowRoot("HKEY_CURRENT_USER\\Software\\Varnolt"), "Software\\Varnolt");
    EXPECT_EQ(KeyPathBelowRoot("HKCU\\Software"), "Software");
    EXPECT_EQ(KeyPathBelowRoot("Software\\Varnolt"), "Software\\Varnolt");
    EXPECT_EQ(KeyPathBelowRoot("HKEY_CURRENT_USER"), "");
    EXPECT_EQ(KeyPathBelowRoot("HKEY_LOCAL_MACHINE\\Software"), std::nullopt);
}

}  // namespace
}  // namespace wiedhaak
