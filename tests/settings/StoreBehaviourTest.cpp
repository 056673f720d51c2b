// SPDX-License-Identifier: GPL-3.0-or-later
#include "RegistryStore.h"
#include "StoreSandbox.h"
#include "StoreTest.h"
#include "kwReg.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

namespace wiedhaak {
namespace {

constexpr RegistryRoot kRoot = RegistryRoot::CurrentUser;

// The behaviours of the store as the program uses it, through the four operations.
class StoreBehaviour : public test::StoreTest {};

TEST_F(StoreBehaviour, WriteCreatesEveryMissingKey) {
    Write("Software\\Varnolt\\", "Wiedhaak\\1.00\\Programma\\", "Naam", "Wiedhaak");
    EXPECT_EQ(Read("Software\\Varnolt\\", "Wiedhaak\\1.00\\Programma", "Naam"), "Wiedhaak");
    EXPECT_TRUE(Exists("Software\\", ""));
    EXPECT_TRUE(Exists("Software\\Varnolt\\Wiedhaak\\", "1.00"));
}

TEST_F(StoreBehaviour, PathIsThePlainConcatenation) {
    Write("Software\\Var", "nolt", "Logo", "Varnolt");
    EXPECT_EQ(Read("Software\\Varnolt\\", "", "Logo"), "Varnolt");
    EXPECT_FALSE(Exists("Software\\Var", ""));
}

TEST_F(StoreBehaviour, TrailingBackslashNamesTheSameKey) {
    Write("Software\\Varnolt\\", "Programma\\", "Exe", "Wiedhaak.exe");
    EXPECT_EQ(Read("Software\\Varnolt\\", "Programma", "Exe"), "Wiedhaak.exe");
}

TEST_F(StoreBehaviour, KeyAndValueNamesIgnoreLetterCase) {
    Write("Software\\Varnolt\\", "", "Postcode", "1234 AB");
    Write("Software\\Varnolt\\", "", "HomePage", "https://www.varnolt.example/");
    EXPECT_EQ(Read("Software\\Varnolt\\", "", "PostCode"), "1234 AB");
    EXPECT_EQ(Read("SOFTWARE\\varnolt\\", "", "Homepage"), "https://www.varnolt.example/");
    Write("Software\\Varnolt\\", "", "POSTCODE", "5678 CD");
    EXPECT_EQ(Read("Software\\Varnolt\\", "", "Postcode"), "5678 CD");
}

TEST_F(StoreBehaviour, MissingKeyOrValueReadsEmptyAndCreatesNothing) {
    EXPECT_EQ(Read("Software\\Varnolt\\", "", "Naam"), "");
    EXPECT_FALSE(Exists("Software\\Varnolt\\", ""));
    Write("Software\\Varnolt\\", "", "Logo", "Varnolt");
    EXPECT_EQ(Read("Software\\Varnolt\\", "", "Naam"), "");
    EXPECT_FALSE(Exists("Software\\Varnolt\\", "Programma"));
}

TEST_F(StoreBehaviour, EmptyTextAndDefaultValue) {
    Write("Software\\Varnolt\\", "", "Leeg", "");
    Write("Software\\Varnolt\\", "", "", "standaard");
    EXPECT_EQ(Read("Software\\Varnolt\\", "", "Leeg"), "");
    EXPECT_EQ(Read("Software\\Varnolt\\", "", ""), "standaard");
}

TEST_F(StoreBehaviour, TextEndsAtItsFirstNul) {
    Write("Software\\Varnolt\\", "", "Naam", std::string("Jan\0Piet", 8));
    EXPECT_EQ(Read("Software\\Varnolt\\", "", "Naam"), "Jan");
}

TEST_F(StoreBehaviour, OnlyTextTypesReadAsText) {
    auto key = OpenRegistryStore()->OpenKey(kRoot, "Software\\Varnolt", true);
    ASSERT_TRUE(key);
    ASSERT_TRUE(key->SetValue("Getal", RegistryValue{RegistryType::Number, std::string("\x2a\0\0\0", 4)}));
    ASSERT_TRUE(key->SetValue("Pad", RegistryValue{RegistryType::ExpandableText, "%HOME%\\x"}));
    ASSERT_TRUE(key->SetValue("Bytes", RegistryValue{RegistryType::Binary, "abc"}));
    EXPECT_EQ(Read("Software\\Varnolt\\", "", "Getal"), "");
    EXPECT_EQ(Read("Software\\Varnolt\\", "", "Pad"), "%HOME%\\x");
    EXPECT_EQ(Read("Software\\Varnolt\\", "", "Bytes"), "");
}

TEST_F(StoreBehaviour, DeleteRemovesTheWholeSubtree) {
    Write("Software\\Varnolt\\", "Programma\\A\\B\\C", "x", "1");
    Write("Software\\Varnolt\\", "Programma\\A", "y", "2");
    Write("Software\\Varnolt\\", "Programma", "z", "3");
    Write("Software\\Varnolt\\", "", "Logo", "Varnolt");
    EXPECT_TRUE(Delete("Software\\Varnolt\\", "Programma"));
    EXPECT_FALSE(Exists("Software\\Varnolt\\", "Programma"));
    EXPECT_FALSE(Exists("Software\\Varnolt\\", "Programma\\A\\B\\C"));
    EXPECT_EQ(Read("Software\\Varnolt\\", "", "Logo"), "Varnolt");
    EXPECT_FALSE(Delete("Software\\Varnolt\\", "Programma"));
}

TEST_F(StoreBehaviour, DeleteOfAMissingKeyIsFalse) {
    EXPECT_FALSE(Delete("Software\\Varnolt\\", "Programma"));
    EXPECT_FALSE(Delete("", ""));
}

TEST_F(StoreBehaviour, PathsTheRegistryRefusesWriteNothing) {
    Write("\\Software\\Varnolt\\", "", "a", "1");
    Write("Software\\Varnolt\\\\Sub\\", "", "b", "2");
    EXPECT_FALSE(Exists("Software\\Varnolt\\", ""));
    EXPECT_EQ(Read("Software\\Varnolt\\\\Sub\\", "", "b"), "");
}

}  // namespace
}  // namespace wiedhaak
