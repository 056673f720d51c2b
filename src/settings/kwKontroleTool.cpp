// SPDX-License-Identifier: GPL-3.0-or-later
#include "kwKontroleTool.h"

#include "BuiltInSettings.h"
#include "kwReg.h"

#include <charconv>
#include <cstdint>
#include <optional>
#include <utility>
#include <vector>

namespace wiedhaak {

namespace {

// Keeps identification records under the current user's settings and repairs them at start.
// CheckStartUp is the entry: it reads each maker block back, rewrites what differs or is outdated,
// rewrites the program block in any case, then reads all three again for its result. The block
// functions supply the expected texts to both WriteAll and AllIntact, so writing and checking
// cannot drift apart. The maker name and address blocks share one key, whose "Versie" belongs to
// the address block; the program block has its own.
constexpr const char* kMakerBase = "Software\\Varnolt\\";
constexpr const char* kProgramBase = "Software\\Varnolt\\Wiedhaak\\1.00\\";
constexpr const char* kProgramWriteKey = "Programma\\";
constexpr const char* kProgramReadKey = "Programma";
constexpr const char* kRemovedKey = "Programma";
constexpr const char* kAddressVersion = "4";

using Values = std::vector<std::pair<const char*, std::string>>;

Values MakerNameBlock() {
    return {{"Logo", "Varnolt"}, {"Naam", builtin::kMakerName}};
}

// The address block's data, in the order it is written; "Versie" follows them.
Values AddressBlock() {
    return {{"Adres", builtin::kMakerAddress},
            {"Postcode", builtin::kMakerPostcode},
            {"Plaats", builtin::kMakerCity},
            {"Telefoon", builtin::kMakerTelephone},
            {"GiroNummer", builtin::kMakerGiroAccount},
            {"Email", builtin::kMakerEmail},
            {"HomePage", builtin::kMakerHomepage}};
}

Values ProgramBlock() {
    return {{"Naam", "Wiedhaak"},
            {"Versie", "1.00"},
            {"Datum", "10 september 2006"},
            {"Exe", "Wiedhaak.exe"},
            {"Help", "Wiedhaak.hlp"},
            {"Email", builtin::kProgramEmail},
            {"Path", RunningProgramFolder()}};
}

void WriteAll(const char* base, const char* subPath, const Values& values) {
    TRegWrite writer;
    for (const auto& [name, value] : values) {
        writer.WriteValue(RegistryRoot::CurrentUser, base, subPath, name, value);
    }
}

// A block is intact when every one of its values reads back as this program writes it.
bool AllIntact(const char* base, const char* subPath, const Values& values) {
    TRegRead reader;
    for (const auto& [name, value] : values) {
        // A missing value or a failed read gives empty text, which fails against any non-empty
        // expected text.
        if (reader.ReadValue(RegistryRoot::CurrentUser, base, subPath, name) != value) {
            return false;
        }
    }
    return true;
}

std::optional<std::int32_t> ToInteger(const std::string& text) {
    std::int32_t number = 0;
    const char* begin = text.data();
    const char* end = begin + text.size();
    // std::from_chars accepts a minus sign but no plus sign, so a leading plus is skipped by hand.
    if (begin != end && *begin == '+') {
        ++begin;
    }
    auto [stop, error] = std::from_chars(begin, end, number);
    // Refuses empty text, a lone "+", numbers beyond 32 bits and trailing characters such as the
    // "a" in "12a".
    if (begin == end || error != std::errc() || stop != end) {
        return std::nullopt;
    }
    return number;
}

}  // namespace

bool TStartUpControle::CheckStartUp() {
    if (!MakerNameIntact()) {
        WriteMakerName();
    }
    if (!AddressBlockIntact() || AddressBlockOutdated()) {
        WriteMakerAddress();
    }
    WriteProgramBlock();
    // The writes report no failure, so reading everything back is the only way to learn whether
    // they took effect.
    return MakerNameIntact() && AddressBlockIntact() && ProgramBlockIntact();
}

void TStartUpControle::WriteMakerName() {
    WriteAll(kMakerBase, "", MakerNameBlock());
}

void TStartUpControle::WriteMakerAddress() {
    Values values = AddressBlock();
    // The version goes last, so a write cut short leaves the old version in place and the next
    // start still sees the block as outdated.
    values.emplace_back("Versie", kAddressVersion);
    WriteAll(kMakerBase, "", values);
}

void TStartUpControle::WriteProgramBlock() {
    // The result is ignored, so an absent key does not hinder the write below.
    TRegDeleteBool().DeleteKey(RegistryRoot::CurrentUser, kMakerBase, kRemovedKey);
    WriteAll(kProgramBase, kProgramWriteKey, ProgramBlock());
}

bool TStartUpControle::AddressBlockOutdated() {
    // The constant "4" becomes "400" and so 400, which is why own can be dereferenced unchecked. A
    // stored "3.9" becomes 390 and is outdated; a missing version becomes "000" and is outdated
    // too; 400 or more is kept.
    auto own = ToInteger(NormaliseVersion(kAddressVersion));
    std::string stored = TRegRead().ReadValue(RegistryRoot::CurrentUser, kMakerBase, "", "Versie");
    auto storedNumber = ToInteger(NormaliseVersion(stored));
    // A version that is no number cannot be compared: the block is written anew, as this program's.
    return !storedNumber || *storedNumber < *own;
}

std::string TStartUpControle::NormaliseVersion(std::string Version) {
    if (Version.empty()) {
        return "000";
    }
    if (auto point = Version.find('.'); point != std::string::npos) {
        Version.erase(point, 1);
    }
    // Zeros go on the right because the digits after the point are a fraction: "0.5" is "05" here
    // and becomes "050".
    while (Version.size() < 3) {
        Version += '0';
    }
    auto number = ToInteger(Version);
    if (!number) {
        return {};
    }
    std::string result = std::to_string(*number);
    // The conversion to a number drops leading zeros, so they are put back on the left: "050"
    // gives 50, then "050" again.
    return std::string(result.size() < 3 ? 3 - result.size() : 0, '0') + result;
}

bool TStartUpControle::MakerNameIntact() {
    return AllIntact(kMakerBase, "", MakerNameBlock());
}

bool TStartUpControle::AddressBlockIntact() {
    return AllIntact(kMakerBase, "", AddressBlock());
}

bool TStartUpControle::ProgramBlockIntact() {
    return AllIntact(kProgramBase, kProgramReadKey, ProgramBlock());
}

}  // namespace wiedhaak
