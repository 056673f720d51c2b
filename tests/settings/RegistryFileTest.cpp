// SPDX-License-Identifier: GPL-3.0-or-later
#include "RegistryFile.h"
#include "RegistryStore.h"
#include "StoreSandbox.h"
#include "TempDir.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

namespace wiedhaak {
namespace {

// The tests carry keys and values between the store and the text form of a registry file.
// ExportRegistry writes a key and what lies below it as text, ParseRegistryFile turns text into an
// ordered list of changes, and Apply carries such a list out in the store. Round trips export,
// delete the key, import the text and compare a second export with the first. Other tests hand the
// parser text made for the purpose and look at the changes, or at the line number of the refusal.
constexpr RegistryRoot kRoot = RegistryRoot::CurrentUser;

// googletest builds a new fixture object for each test, so sandbox_ exists before the test body
// first opens the store and is destroyed after it.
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
        // The empty name stands for the key's default value, which the file writes as @ without
        // quotes.
        key->SetValue("", {RegistryType::Text, "standaard"});
        key->SetValue("Aanhalingen", {RegistryType::Text, "zeg \"ja\" \\ nee"});
        // A line break cannot stand inside a quoted text in the file, so this value takes the
        // hex(1) form.
        key->SetValue("Regels", {RegistryType::Text, "een\r\ntwee"});
        key->SetValue("Pad", {RegistryType::ExpandableText, "%HOME%\\wiedhaak"});
        // Numbers are stored least significant byte first: 04 03 02 01 is 0x01020304, which the
        // export must show as dword:01020304.
        key->SetValue("Getal", {RegistryType::Number, std::string("\x04\x03\x02\x01", 4)});
        // The length is needed because the data starts with a NUL; without it the string would be
        // empty.
        key->SetValue("Bytes", {RegistryType::Binary, std::string("\x00\xff\x10", 3)});
        key->SetValue("Accent", {RegistryType::Text, "Ren\xC3\xA9"});
        store->OpenKey(kRoot, "Software\\Varnolt\\Wiedhaak\\1.00\\Programma", true)
            ->SetValue("Naam", {RegistryType::Text, "Wiedhaak"});
    }
    auto exported = ExportRegistry(*OpenRegistryStore(), kRoot, "Software\\Varnolt");
    ASSERT_TRUE(exported);
    // The leading \n in the value patterns pins each to the start of a line, while the order of
    // the values stays free.
    for (const char* line : {"[HKEY_CURRENT_USER\\Software\\Varnolt]\n", "\n\"Logo\"=\"Varnolt\"\n",
                             "\n@=\"standaard\"\n", "\n\"Aanhalingen\"=\"zeg \\\"ja\\\" \\\\ nee\"\n"}) {
        EXPECT_NE(exported->find(line), std::string::npos) << line << " in\n" << *exported;
    }
    EXPECT_NE(exported->find("\"Getal\"=dword:01020304\n"), std::string::npos) << *exported;

    // The key must be gone before the import, or values the file failed to carry would still be
    // found in the store.
    ASSERT_TRUE(OpenRegistryStore()->DeleteKeyTree(kRoot, "Software\\Varnolt"));
    ASSERT_TRUE(OpenRegistryStore()->Apply(kRoot, ParseRegistryFile(*exported)));
    // Comparing the whole texts covers every value at once; the checks after it look at types and
    // data that a matching error in both directions could hide.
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
    // The path is given in lower case with a trailing backslash, but the headings show the names
    // as they were stored. Software\Varnolt has no values and still gets its heading, and
    // Software\Ander stays out.
    EXPECT_EQ(ExportRegistry(*OpenRegistryStore(), kRoot, "software\\varnolt\\"),
              "Windows Registry Editor Version 5.00\n\n[HKEY_CURRENT_USER\\Software\\Varnolt]\n\n"
              "[HKEY_CURRENT_USER\\Software\\Varnolt\\Sub]\n\"x\"=\"1\"\n\n");
    // A missing key gives no text at all, which a caller can tell from the bare heading of an
    // empty key.
    EXPECT_EQ(ExportRegistry(*OpenRegistryStore(), kRoot, "Software\\Nergens"), std::nullopt);
}

TEST_F(RegistryFile, ImportDeletesKeysAndValuesAndReadsUtf16) {
    OpenRegistryStore()
        ->OpenKey(kRoot, "Software\\Oud\\Dieper", true)
        ->SetValue("x", {RegistryType::Text, "1"});
    OpenRegistryStore()
        ->OpenKey(kRoot, "Software\\Varnolt", true)
        ->SetValue("Weg", {RegistryType::Text, "1"});
    // One file holds a key deletion ([-...]), a value deletion (=-), CRLF line ends and a hex
    // value continued on the next line by a backslash.
    std::string text =
        "Windows Registry Editor Version 5.00\r\n\r\n[-HKEY_CURRENT_USER\\Software\\Oud]\r\n\r\n"
        "[HKCU\\Software\\Varnolt]\r\n\"Weg\"=-\r\n\"Nieuw\"=\"ja\"\r\n\"Lang\"=hex:01,02,\\\r\n  03\r\n";
    // FF FE is the byte order mark of UTF-16LE, by which the parser can tell this file from UTF-8.
    std::string utf16 = "\xFF\xFE";
    for (char c : text) {
        // The text is pure ASCII, so a zero after each byte makes it UTF-16LE: W becomes 57 00.
        // Other characters would need a real conversion.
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
    // The two lines of the hex value join into three bytes. None of them is zero, so the plain
    // literal needs no length.
    EXPECT_EQ(key->GetValue("Lang"), (RegistryValue{RegistryType::Binary, "\x01\x02\x03"}));
}

// The line counts from 1. The name becomes part of the test's name, so it may hold only letters,
// digits and underscores and must be unique.
struct MalformedCase {
    const char* name;
    const char* text;
    std::size_t line;
};

class RegistryFileMalformed : public ::testing::TestWithParam<MalformedCase> {};

TEST_P(RegistryFileMalformed, IsRefusedWithItsLineNumber) {
    // Only RegistryFileError is caught; any other exception leaves the body and googletest counts
    // it as a failure. FAIL covers text that was accepted.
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
        MalformedCase{"no_equals", "Windows Registry Editor Version 5.00\n[HKCU\\X]\n\"a\" \"b\"\n", 3},
        MalformedCase{"whole_root_deleted", "Windows Registry Editor Version 5.00\n\n[-HKEY_CURRENT_USER]\n",
                      3},
        MalformedCase{"whole_root_deleted_short", "Windows Registry Editor Version 5.00\n[-hkcu]\n", 2},
        MalformedCase{"type_too_large",
                      "Windows Registry Editor Version 5.00\n[HKCU\\X]\n\"a\"=hex(ffffffffffffffffffff):00\n",
                      3},
        MalformedCase{"type_over_32_bits",
                      "Windows Registry Editor Version 5.00\n[HKCU\\X]\n\"a\"=hex(100000001):00\n", 3},
        MalformedCase{"type_empty", "Windows Registry Editor Version 5.00\n[HKCU\\X]\n\"a\"=hex():00\n", 3},
        MalformedCase{"wide_text_odd_bytes",
                      "Windows Registry Editor Version 5.00\n[HKCU\\X]\n\"a\"=hex(1):41,00,42\n", 3},
        MalformedCase{"wide_text_lone_high_surrogate",
                      "Windows Registry Editor Version 5.00\n[HKCU\\X]\n\"a\"=hex(2):3d,d8,41,00,00,00\n", 3},
        MalformedCase{"wide_text_lone_low_surrogate",
                      "Windows Registry Editor Version 5.00\n[HKCU\\X]\n\"a\"=hex(1):00,dc,00,00\n", 3},
        MalformedCase{"bad_byte_on_a_continued_line",
                      "Windows Registry Editor Version 5.00\n[HKCU\\X]\n\"a\"=hex:01,02,\\\n  03,\\\n  0g\n",
                      5}),
    [](const auto& info) { return std::string(info.param.name); });

// Three outcomes must stay apart: a path below the current user, with or without its root in
// front; an empty path for the bare root; and nullopt for another root.
TEST_F(RegistryFile, KeyNamesAsTheUserGivesThem) {
    EXPECT_EQ(KeyPathBelowRoot("HKEY_CURRENT_USER\\Software\\Varnolt"), "Software\\Varnolt");
    EXPECT_EQ(KeyPathBelowRoot("hkey_current_user\\Software\\Varnolt"), "Software\\Varnolt");
    EXPECT_EQ(KeyPathBelowRoot("HKCU\\Software"), "Software");
    EXPECT_EQ(KeyPathBelowRoot("hkcu\\Software"), "Software");
    EXPECT_EQ(KeyPathBelowRoot("hkey_local_machine\\Software"), std::nullopt);
    EXPECT_EQ(KeyPathBelowRoot("Software\\Varnolt"), "Software\\Varnolt");
    EXPECT_EQ(KeyPathBelowRoot("HKEY_CURRENT_USER"), "");
    EXPECT_EQ(KeyPathBelowRoot("HKEY_LOCAL_MACHINE\\Software"), std::nullopt);
}

// Text in hex(1) and hex(2) is UTF-16LE, as Windows writes it; a text with line breaks or NULs goes out that
// way and comes back unchanged.
TEST_F(RegistryFile, WideTextIsUtf16BothWays) {
    const std::string path =
        "%USERPROFILE%\\\xD0\x94\xD0\xBE\xD0\xBA\xD1\x83\xD0\xBC\xD0\xB5\xD0\xBD\xD1\x82\xD1\x8B \xCE\xA9";
    const std::string text = "%USERPROFILE%\\Документы Ω";
    // This fails first when the compiler does not keep literals as UTF-8, so that a later mismatch
    // can be blamed on the conversion.
    ASSERT_EQ(path, text);
    std::string hex2;
    // Each unit goes out low byte first: U+0414 becomes "14,04,". The trailing comma lets the
    // terminator 00,00 follow directly. Six characters and the NUL fit in pair.
    for (char16_t unit : std::u16string(u"%USERPROFILE%\\Документы Ω")) {
        char pair[8];
        std::snprintf(pair, sizeof pair, "%02x,%02x,", unit & 0xFF, unit >> 8);
        hex2 += pair;
    }
    auto changes = ParseRegistryFile(
        "Windows Registry Editor Version 5.00\n[HKCU\\Software\\Varnolt]\n"
        "\"Pad\"=hex(2):" +
        hex2 +
        "00,00\n"
        "\"Emoji\"=hex(1):3d,d8,00,de,00,00\n");
    // The key heading is a change too, so the values are at index 1 and 2.
    ASSERT_EQ(changes.size(), 3u);
    EXPECT_EQ(changes[1].value, (RegistryValue{RegistryType::ExpandableText, text}));
    // D83D and DE00 form one surrogate pair: 0x10000 + (0x3D << 10) + 0x200 is U+1F600, in UTF-8
    // the four bytes F0 9F 98 80.
    EXPECT_EQ(changes[2].value, (RegistryValue{RegistryType::Text, "\xF0\x9F\x98\x80"}));

    {
        auto key = OpenRegistryStore()->OpenKey(kRoot, "Software\\Varnolt", true);
        ASSERT_TRUE(key);
        key->SetValue("Regels", {RegistryType::Text, "\xC3\xA9\xC3\xA9n\r\ntwee"});
        // The text itself ends in a NUL. The import may take off only the one terminator the file
        // adds, or the value would come back shorter than four bytes.
        key->SetValue("Nul", {RegistryType::Text, std::string("a\0b\0", 4)});
        key->SetValue("Pad", {RegistryType::ExpandableText, text});
    }
    auto exported = ExportRegistry(*OpenRegistryStore(), kRoot, "Software\\Varnolt");
    ASSERT_TRUE(exported);
    EXPECT_NE(
        exported->find("\"Regels\"=hex(1):e9,00,e9,00,6e,00,0d,00,0a,00,74,00,77,00,65,00,65,00,00,00\n"),
        std::string::npos)
        << *exported;
    // This text has no line break or NUL; expandable text is written as hex(2) all the same, since
    // a quoted value reads back as plain text.
    EXPECT_NE(exported->find("\"Pad\"=hex(2):" + hex2 + "00,00\n"), std::string::npos) << *exported;

    ASSERT_TRUE(OpenRegistryStore()->DeleteKeyTree(kRoot, "Software\\Varnolt"));
    ASSERT_TRUE(OpenRegistryStore()->Apply(kRoot, ParseRegistryFile(*exported)));
    auto key = OpenRegistryStore()->OpenKey(kRoot, "Software\\Varnolt", false);
    ASSERT_TRUE(key);
    EXPECT_EQ(key->GetValue("Nul"), (RegistryValue{RegistryType::Text, std::string("a\0b\0", 4)}));
    EXPECT_EQ(key->GetValue("Pad"), (RegistryValue{RegistryType::ExpandableText, text}));
    EXPECT_EQ(ExportRegistry(*OpenRegistryStore(), kRoot, "Software\\Varnolt"), exported);
}

// Type numbers up to 32 bits are kept as they are, also those the program itself never writes.
// A number's four bytes, least significant first; a "number" of another size is bytes, written as such.
TEST_F(RegistryFile, NumbersAsStoredAndBack) {
    EXPECT_EQ(NumberValue(0x01020304u),
              (RegistryValue{RegistryType::Number, std::string("\x04\x03\x02\x01", 4)}));
    // 0x80 and 0xFFFFFFFF guard against sign extension: a byte 80 taken as a signed char would
    // give 0xFFFFFF80.
    for (std::uint32_t n : {0u, 1u, 0x80u, 0x01020304u, 0xFFFFFFFFu}) {
        EXPECT_EQ(NumberIn(NumberValue(n)), n);
    }
    // Type and size must both fit: first a number of three bytes, then four bytes that are not a
    // number.
    EXPECT_EQ(NumberIn({RegistryType::Number, std::string("\x01\x02\x03", 3)}), std::nullopt);
    EXPECT_EQ(NumberIn({RegistryType::Binary, std::string("\x01\x02\x03\x04", 4)}), std::nullopt);
    {
        auto key = OpenRegistryStore()->OpenKey(kRoot, "Software\\Varnolt", true);
        ASSERT_TRUE(key);
        key->SetValue("Kort", {RegistryType::Number, std::string("\x01\x02\x03", 3)});
        key->SetValue("Groot", NumberValue(0xFFFFFFFFu));
    }
    auto exported = ExportRegistry(*OpenRegistryStore(), kRoot, "Software\\Varnolt");
    ASSERT_TRUE(exported);
    // dword has room for exactly four bytes. hex(4) keeps the number type along with the odd
    // length.
    EXPECT_NE(exported->find("\"Kort\"=hex(4):01,02,03\n"), std::string::npos) << *exported;
    EXPECT_NE(exported->find("\"Groot\"=dword:ffffffff\n"), std::string::npos) << *exported;
}

TEST_F(RegistryFile, OtherValueTypesAreKept) {
    // The type between the brackets is hexadecimal, so b is 11. The second value has the highest
    // 32-bit type and no bytes, which is allowed.
    auto changes = ParseRegistryFile(
        "Windows Registry Editor Version 5.00\n[HKCU\\X]\n"
        "\"q\"=hex(b):01,00,00,00,00,00,00,00\n\"m\"=hex(ffffffff):\n");
    ASSERT_EQ(changes.size(), 3u);
    EXPECT_EQ(static_cast<std::uint32_t>(changes[1].value.type), 0xBu);
    EXPECT_EQ(changes[1].value.data, std::string("\x01\0\0\0\0\0\0\0", 8));
    EXPECT_EQ(static_cast<std::uint32_t>(changes[2].value.type), 0xFFFFFFFFu);
    EXPECT_EQ(changes[2].value.data, "");
}

// Root names in any letter case, and the short forms, name keys below the current user in a file too.
TEST_F(RegistryFile, KeysInAFileAsTheUserNamesThem) {
    auto changes = ParseRegistryFile(
        "Windows Registry Editor Version 5.00\n[hkey_current_user\\Software\\A]\n"
        "[hkcu\\Software\\B]\n[Software\\C]\n[-HKCU\\Software\\D]\n");
    // Each heading gives one change, even without values below it, and the changes keep the order
    // of the file.
    ASSERT_EQ(changes.size(), 4u);
    EXPECT_EQ(changes[0].path, "Software\\A");
    EXPECT_EQ(changes[1].path, "Software\\B");
    EXPECT_EQ(changes[2].path, "Software\\C");
    EXPECT_EQ(changes[3].path, "Software\\D");
    EXPECT_EQ(changes[3].kind, RegistryChange::Kind::DeleteKeyTree);
}

// Keys nested ten thousand deep: the export opens each key from its parent, so it takes time in proportion to
// the number of keys, not to its square (which took minutes at this depth). The Windows registry nests keys
// at most 512 deep, and Wine's takes key paths of at most 255 characters.
TEST_F(RegistryFile, DeeplyNestedKeysExportAndImportWhole) {
#ifdef _WIN32
    constexpr int kDepth = 100;
#else
    constexpr int kDepth = 10000;
#endif
    std::string path = "Software\\Varnolt";
    std::vector<RegistryChange> changes;
    // Parents come before their children in the list. At depth 10000 the last path has 16 + 2 *
    // 10000 = 20016 characters.
    for (int depth = 0; depth < kDepth; ++depth) {
        path += "\\k";
        changes.push_back(RegistryChange{RegistryChange::Kind::CreateKey, path, {}, {}});
    }
    // The only value sits in the deepest key, so finding it in the export shows that the walk
    // reached the bottom.
    changes.push_back(
        RegistryChange{RegistryChange::Kind::SetValue, path, "diep", {RegistryType::Text, "ja"}});
    ASSERT_TRUE(OpenRegistryStore()->Apply(kRoot, changes));
    auto exported = ExportRegistry(*OpenRegistryStore(), kRoot, "Software\\Varnolt");
    ASSERT_TRUE(exported);
    EXPECT_NE(exported->find("[HKEY_CURRENT_USER\\" + path + "]\n\"diep\"=\"ja\"\n"), std::string::npos);
    auto parsed = ParseRegistryFile(*exported);
    // One change for each nested key, one for Software\Varnolt itself and one for the value: 10002
    // at depth 10000.
    EXPECT_EQ(parsed.size(), kDepth + 2u);
}

}  // namespace
}  // namespace wiedhaak
