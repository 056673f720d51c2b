// SPDX-License-Identifier: GPL-3.0-or-later
#include "RegistryFile.h"

#include "TextEncoding.h"

#include <algorithm>
#include <cctype>
#include <cstdint>
#include <cstdio>

namespace wiedhaak {

namespace {

// Turns a registry tree into registry file text, and such text into a list of changes.
// ExportRegistry follows a path down to its key, then writes a section for that key and each one
// it can open below it. ParseRegistryFile brings the text to UTF-8 and hands it to Parser, which
// collects the changes in file order and touches no store. The first bad line throws
// RegistryFileError, so a caller gets the full list or nothing. Text values are UTF-8 in memory
// and UTF-16LE in hex data.
constexpr char kHex[] = "0123456789abcdef";

// Escapes just the two characters that QuotedString in Parser takes back, so C:\a becomes "C:\\a".
// Line breaks pass through as they are, which is why ValueText keeps such text away from here.
std::string Quoted(std::string_view text) {
    std::string quoted = "\"";
    for (char c : text) {
        if (c == '\\' || c == '"') {
            quoted += '\\';
        }
        quoted += c;
    }
    return quoted + '"';
}

std::string HexBytes(std::string_view bytes) {
    std::string text;
    // Unsigned, because a byte above 0x7F in a signed char would give a negative index into kHex.
    for (unsigned char b : bytes) {
        if (!text.empty()) {
            text += ',';
        }
        text += kHex[b >> 4];
        text += kHex[b & 15];
    }
    return text;
}

// Text as registry files hold it in hex(1) and hex(2): UTF-16LE code units, ended by a NUL unit.
std::string Utf16LeBytes(std::string_view text) {
    std::u16string units = Utf16FromUtf8(text);
    std::string bytes;
    bytes.reserve(units.size() * 2 + 2);
    for (char16_t unit : units) {
        // Low byte first: "A" is unit 0x0041 and becomes the bytes 41 00.
        bytes += static_cast<char>(unit & 0xFF);
        bytes += static_cast<char>(unit >> 8);
    }
    return bytes.append(2, '\0');
}

// UTF-16LE code units; a trailing odd byte is left out.
std::u16string Utf16LeUnits(std::string_view bytes) {
    std::u16string units;
    units.reserve(bytes.size() / 2);
    for (std::size_t i = 0; i + 1 < bytes.size(); i += 2) {
        // Both bytes go through unsigned char, or a negative char would fill the upper bits and
        // spoil the other half of the unit.
        units += static_cast<char16_t>(static_cast<unsigned char>(bytes[i]) |
                                       (static_cast<unsigned char>(bytes[i + 1]) << 8));
    }
    return units;
}

// The text of hex(1) or hex(2) bytes as UTF-8, without the one NUL unit that ends it; NULs inside stay.
// Empty when the bytes are no UTF-16LE: an odd count, or a surrogate without its other half.
std::optional<std::string> TextFromUtf16Le(std::string_view bytes) {
    if (bytes.size() % 2 != 0) {
        return std::nullopt;
    }
    std::u16string units = Utf16LeUnits(bytes);
    // The ending NUL is optional here: text without one is taken whole.
    if (!units.empty() && units.back() == u'\0') {
        units.pop_back();
    }
    for (std::size_t i = 0; i < units.size(); ++i) {
        bool high = units[i] >= 0xD800 && units[i] <= 0xDBFF;
        bool low = units[i] >= 0xDC00 && units[i] <= 0xDFFF;
        // A low half seen here has no high half before it, since the step below jumps over the
        // second unit of a good pair. D83D DE00 passes; DE00 alone, or D83D at the end, does not.
        if (low || (high && (i + 1 == units.size() || units[i + 1] < 0xDC00 || units[i + 1] > 0xDFFF))) {
            return std::nullopt;
        }
        i += high ? 1 : 0;
    }
    return Utf8FromUtf16(units);
}

std::string ValueText(const RegistryValue& value) {
    switch (value.type) {
        case RegistryType::Text:
            // A quoted value has to fit on one line, so text with a line break or a NUL goes out
            // as hex(1). The length 3 is needed because the NUL would otherwise end the set of
            // characters.
            if (value.data.find_first_of(std::string_view("\r\n\0", 3)) == std::string::npos) {
                return Quoted(value.data);
            }
            return "hex(1):" + HexBytes(Utf16LeBytes(value.data));
        case RegistryType::ExpandableText:
            return "hex(2):" + HexBytes(Utf16LeBytes(value.data));
        case RegistryType::Number:
            // Data that doesn't form a number is written byte for byte as hex(4), so it isn't
            // lost.
            if (const std::optional<std::uint32_t> number = NumberIn(value)) {
                // "dword:", eight digits and the closing NUL take 15 of these 16.
                char text[16];
                std::snprintf(text, sizeof text, "dword:%08x", *number);
                return text;
            }
            return "hex(4):" + HexBytes(value.data);
        case RegistryType::Binary:
            return "hex:" + HexBytes(value.data);
    }
    return "hex(" + std::to_string(static_cast<std::uint32_t>(value.type)) + "):" + HexBytes(value.data);
}

// Texts of different length are unequal, as both ends are given to std::equal. The comparison goes
// byte by byte, so a letter that takes several bytes in UTF-8 isn't matched with its other case.
bool EqualIgnoringCase(std::string_view a, std::string_view b) {
    return std::equal(a.begin(), a.end(), b.begin(), b.end(), [](char x, char y) {
        return std::tolower(static_cast<unsigned char>(x)) == std::tolower(static_cast<unsigned char>(y));
    });
}

bool StartsWithIgnoringCase(std::string_view text, std::string_view start) {
    return text.size() >= start.size() && EqualIgnoringCase(text.substr(0, start.size()), start);
}

void ExportValues(RegistryKey& key, std::string_view path, std::string& out) {
    out.append("[").append(RootName(RegistryRoot::CurrentUser));
    if (!path.empty()) {
        out.append("\\").append(path);
    }
    out.append("]\n");
    for (const std::string& name : key.ValueNames()) {
        // A value that can't be read is left out and the export goes on.
        if (auto value = key.GetValue(name)) {
            // The value without a name is written as @, which Parser reads back as an empty name.
            out += (name.empty() ? std::string("@") : Quoted(name)) + "=" + ValueText(*value) + "\n";
        }
    }
    out += "\n";
}

// The key and every key below it, depth first in the store's order of subkeys. Each key is opened from its
// parent, so the time grows with the number of keys, however deep they lie.
void ExportTree(std::unique_ptr<RegistryKey> top, const std::string& path, std::string& out) {
    // One key on the way down to the current one. The levels stand in a vector instead of in
    // recursive calls, so a deep tree doesn't use up the call stack. pathLength is where this
    // key's path ends in the shared current, and next is the first child still to be visited.
    struct Level {
        std::unique_ptr<RegistryKey> key;
        std::size_t pathLength;
        std::vector<std::string> children;
        std::size_t next = 0;
    };
    std::string current = path;
    std::vector<Level> levels;
    ExportValues(*top, current, out);
    levels.push_back(Level{std::move(top), current.size(), {}, 0});
    levels.back().children = levels.back().key->SubKeyNames();
    while (!levels.empty()) {
        Level& level = levels.back();
        if (level.next == level.children.size()) {
            levels.pop_back();
            continue;
        }
        const std::string& name = level.children[level.next++];
        auto child = level.key->OpenSubKey(name);
        // A subkey that can't be opened is skipped, with all that lies below it.
        if (!child) {
            continue;
        }
        // Cuts off what an earlier child and its subkeys added. With current at "A\B\C" and this
        // level's length at 1, child D gives "A\D".
        current.resize(level.pathLength);
        current.append(current.empty() ? "" : "\\").append(name);
        ExportValues(*child, current, out);
        Level below{std::move(child), current.size(), {}, 0};
        below.children = below.key->SubKeyNames();
        // Must come last in the round: growing the vector may move the levels, and level and name
        // refer into them.
        levels.push_back(std::move(below));
    }
}

// Reads a registry file line by line; hex data may go on over several lines, each but the last ending in a
// backslash.
class Parser {
public:
    explicit Parser(std::string_view text) : text_(text) {}

    // Can be called once per Parser, since it reads from the current position and moves the list
    // out. The header must match exactly, though NextLine has already dropped a carriage return.
    std::vector<RegistryChange> Parse() {
        std::string_view line;
        if (!NextLine(line) || line != kRegistryFileHeader) {
            throw RegistryFileError(1,
                                    "de eerste regel moet \"" + std::string(kRegistryFileHeader) + "\" zijn");
        }
        // Sees only the first line of a value, as Hex takes the lines that continue it through
        // NextLine itself.
        while (NextLine(line)) {
            if (line.empty() || line[0] == ';') {
                continue;
            }
            if (line[0] == '[') {
                Section(line);
            } else {
                Value(line);
            }
        }
        return std::move(changes_);
    }

private:
    bool NextLine(std::string_view& line) {
        if (position_ >= text_.size()) {
            return false;
        }
        std::size_t end = text_.find('\n', position_);
        if (end == std::string_view::npos) {
            end = text_.size();
        }
        line = text_.substr(position_, end - position_);
        // Past a last line without a line break this is one more than the size, so the test above
        // uses >=. A line break at the very end gives no extra empty line.
        position_ = end + 1;
        // Counted here for continuation lines too, so that Fail names the line where the trouble
        // is.
        ++lineNumber_;
        if (!line.empty() && line.back() == '\r') {
            line.remove_suffix(1);
        }
        return true;
    }

    [[noreturn]] void Fail(const std::string& message) const {
        throw RegistryFileError(lineNumber_, message);
    }

    void Section(std::string_view line) {
        if (line.back() != ']') {
            Fail("een sleutel moet tussen [ en ] staan");
        }
        bool remove = line.size() > 1 && line[1] == '-';
        // Takes off the brackets, and the minus if there is one: "[-HKCU\A]" gives "HKCU\A". The
        // lengths can't go below zero, because a line that ends in ] is at least "[]", or "[-]"
        // with a minus.
        std::string_view name = line.substr(remove ? 2 : 1, line.size() - (remove ? 3 : 2));
        auto path = KeyPathBelowRoot(name);
        if (!path) {
            Fail("alleen sleutels onder HKEY_CURRENT_USER: " + std::string(name));
        }
        if (!IsValidKeyPath(*path)) {
            Fail("ongeldige sleutelnaam: " + std::string(name));
        }
        if (remove && path->empty()) {
            Fail("HKEY_CURRENT_USER zelf kan niet verwijderd worden");
        }
        section_ = *path;
        // After a section that deletes its key, values are refused until another section opens.
        inSection_ = !remove;
        // A plain section gives a CreateKey even when no values follow, so empty keys come through
        // as well.
        changes_.push_back(
            RegistryChange{remove ? RegistryChange::Kind::DeleteKeyTree : RegistryChange::Kind::CreateKey,
                           section_,
                           {},
                           {}});
    }

    void Value(std::string_view line) {
        if (!inSection_) {
            Fail("een waarde hoort onder een [sleutel]");
        }
        std::size_t pos = 0;
        std::string name;
        // The name stays empty, which stands for the key's default value.
        if (line[0] == '@') {
            pos = 1;
        } else if (line[0] == '"') {
            name = QuotedString(line, pos);
        } else {
            Fail("een waarde begint met \"naam\" of @");
        }
        if (pos >= line.size() || line[pos] != '=') {
            Fail("= ontbreekt na de naam");
        }
        std::string_view data = line.substr(pos + 1);
        // An unquoted minus deletes the value; the text "-" has quotes and falls to the branch
        // below.
        if (data == "-") {
            changes_.push_back(RegistryChange{RegistryChange::Kind::DeleteValue, section_, name, {}});
            return;
        }
        RegistryValue value;
        if (!data.empty() && data[0] == '"') {
            std::size_t end = 0;
            value.data = QuotedString(data, end);
            // Nothing may follow the closing quote, not even a space.
            if (end != data.size()) {
                Fail("tekst na het sluitende aanhalingsteken");
            }
        } else if (data.substr(0, 6) == "dword:") {
            value = Dword(data.substr(6));
        } else if (data.substr(0, 3) == "hex") {
            value = Hex(data);
        } else {
            Fail("onbekende soort waarde: " + std::string(data));
        }
        changes_.push_back(RegistryChange{RegistryChange::Kind::SetValue, section_, name, std::move(value)});
    }

    // On entry pos is at the opening quote; on return it is just past the closing one, where the
    // caller reads on.
    std::string QuotedString(std::string_view line, std::size_t& pos) const {
        std::string text;
        for (std::size_t i = pos + 1; i < line.size(); ++i) {
            if (line[i] == '\\' && i + 1 < line.size() && (line[i + 1] == '\\' || line[i + 1] == '"')) {
                text += line[++i];
            } else if (line[i] == '"') {
                pos = i + 1;
                return text;
            } else {
                text += line[i];
            }
        }
        Fail("het sluitende aanhalingsteken ontbreekt");
    }

    static int HexDigit(char c) {
        if (c >= '0' && c <= '9') {
            return c - '0';
        }
        if (c >= 'a' && c <= 'f') {
            return c - 'a' + 10;
        }
        if (c >= 'A' && c <= 'F') {
            return c - 'A' + 10;
        }
        return -1;
    }

    // A number of one to eight hexadecimal digits; empty for anything else.
    static std::optional<std::uint32_t> HexNumber(std::string_view digits) {
        // Eight digits fill 32 bits exactly, so the shifting below loses nothing.
        if (digits.empty() || digits.size() > 8) {
            return std::nullopt;
        }
        std::uint32_t number = 0;
        for (char c : digits) {
            int digit = HexDigit(c);
            if (digit < 0) {
                return std::nullopt;
            }
            number = (number << 4) | static_cast<std::uint32_t>(digit);
        }
        return number;
    }

    RegistryValue Dword(std::string_view digits) const {
        // Stricter than HexNumber, which would take fewer digits as well.
        auto n = digits.size() == 8 ? HexNumber(digits) : std::nullopt;
        if (!n) {
            Fail("dword: verwacht acht hexadecimale cijfers");
        }
        return NumberValue(*n);
    }

    // hex:, or hex(TYPE): with the type as one to eight hexadecimal digits, then bytes as two hexadecimal
    // digits each, separated by commas, over as many lines as end in a backslash.
    RegistryValue Hex(std::string_view data) {
        std::uint32_t type = static_cast<std::uint32_t>(RegistryType::Binary);
        std::size_t colon = data.find(':');
        if (colon == std::string_view::npos) {
            Fail("':' ontbreekt na hex");
        }
        std::string_view kind = data.substr(0, colon);
        if (kind != "hex") {
            // A length above 5 means there is something between the brackets. For "hex(b)" the
            // part taken is "b", which makes type 11.
            auto number = kind.size() > 5 && kind.substr(0, 4) == "hex(" && kind.back() == ')'
                              ? HexNumber(kind.substr(4, kind.size() - 5))
                              : std::nullopt;
            if (!number) {
                Fail("onbekende soort waarde (hex(TYPE) met hoogstens acht hexadecimale cijfers): " +
                     std::string(kind));
            }
            type = *number;
        }
        std::string bytes;
        std::string_view digits = data.substr(colon + 1);
        while (true) {
            bool continued = !digits.empty() && digits.back() == '\\';
            if (continued) {
                digits.remove_suffix(1);
            }
            AppendHexBytes(digits, continued, bytes);
            // NextLine puts the whole next line in digits. When the text ends after a backslash,
            // the bytes read so far are the value.
            if (!continued || !NextLine(digits)) {
                break;
            }
        }
        auto registryType = static_cast<RegistryType>(type);
        // Text types are kept as UTF-8, so their bytes must decode; other types keep the bytes as
        // read.
        if (registryType == RegistryType::Text || registryType == RegistryType::ExpandableText) {
            auto text = TextFromUtf16Le(bytes);
            if (!text) {
                Fail("hex(" + std::to_string(type) +
                     ") is geen UTF-16-tekst (een oneven aantal bytes of een half surrogaatpaar)");
            }
            return RegistryValue{registryType, std::move(*text)};
        }
        return RegistryValue{registryType, std::move(bytes)};
    }

    // The bytes of one line of hex data; a line that goes on may end in a comma.
    void AppendHexBytes(std::string_view digits, bool continued, std::string& bytes) const {
        auto blank = [](char c) { return c == ' ' || c == '\t'; };
        std::size_t i = 0;
        while (i < digits.size()) {
            std::size_t comma = digits.find(',', i);
            std::string_view pair =
                digits.substr(i, comma == std::string_view::npos ? digits.size() - i : comma - i);
            while (!pair.empty() && blank(pair.front())) {
                pair.remove_prefix(1);
            }
            while (!pair.empty() && blank(pair.back())) {
                pair.remove_suffix(1);
            }
            bool last = comma == std::string_view::npos;
            // A blank piece is accepted only at the end of a line, after a comma or before a
            // continuation. So "01," is one byte, while "01,,02" fails on the gap.
            if (!(pair.empty() && last && (continued || i > 0))) {
                // Exactly two digits, so the number is at most 255 and fits in one byte.
                auto byte = pair.size() == 2 ? HexNumber(pair) : std::nullopt;
                if (!byte) {
                    Fail("ongeldige hexadecimale byte: " + std::string(pair));
                }
                bytes += static_cast<char>(*byte);
            }
            if (last) {
                break;
            }
            i = comma + 1;
        }
    }

    // Only a view: the text must outlive the Parser.
    std::string_view text_;
    std::size_t position_ = 0;
    std::size_t lineNumber_ = 0;
    // The path below the root, which each value that follows is filed under.
    std::string section_;
    bool inSection_ = false;
    std::vector<RegistryChange> changes_;
};

}  // namespace

RegistryFileError::RegistryFileError(std::size_t line, const std::string& message)
    : std::runtime_error("regel " + std::to_string(line) + ": " + message), line_(line) {}

std::optional<std::string> ExportRegistry(RegistryStore& store, RegistryRoot root, std::string_view path) {
    auto names = SplitKeyPath(path);
    if (!names) {
        return std::nullopt;
    }
    auto snapshot = store.ReadSnapshot();
    // The key's names as stored, whatever letter case the caller used.
    auto key = store.OpenKey(root, "", false);
    std::string keyPath;
    // Goes down one name at a time and takes the stored spelling at each step, so "software\FOO"
    // can come out as "Software\Foo". An empty path skips the loop and exports the root.
    for (const std::string& name : *names) {
        if (!key) {
            return std::nullopt;
        }
        auto children = key->SubKeyNames();
        auto stored = std::find_if(children.begin(), children.end(),
                                   [&](const std::string& child) { return EqualIgnoringCase(child, name); });
        if (stored == children.end()) {
            return std::nullopt;
        }
        keyPath += (keyPath.empty() ? "" : "\\") + *stored;
        key = key->OpenSubKey(*stored);
    }
    // The loop tests the key before each step, so a failure to open the last name, or the root for
    // an empty path, shows up here.
    if (!key) {
        return std::nullopt;
    }
    std::string out = std::string(kRegistryFileHeader) + "\n\n";
    ExportTree(std::move(key), keyPath, out);
    return out;
}

std::vector<RegistryChange> ParseRegistryFile(std::string_view text) {
    // FF FE is the byte order mark of UTF-16LE. The converted text needs a variable of its own,
    // since Parser only looks at it while parsing.
    if (text.size() >= 2 && static_cast<unsigned char>(text[0]) == 0xFF &&
        static_cast<unsigned char>(text[1]) == 0xFE) {
        std::string utf8 = Utf8FromUtf16(Utf16LeUnits(text.substr(2)));
        return Parser(utf8).Parse();
    }
    // The UTF-8 byte order mark has to go, or the first line wouldn't equal the header.
    if (text.substr(0, 3) == "\xEF\xBB\xBF") {
        text.remove_prefix(3);
    }
    return Parser(text).Parse();
}

// "HKCU\Software" gives "Software" and "HKCU" alone gives an empty path. A name that starts with
// neither root is taken as a path below it, unless it begins with HKEY_.
std::optional<std::string> KeyPathBelowRoot(std::string_view name) {
    for (std::string_view root : {std::string_view("HKEY_CURRENT_USER"), std::string_view("HKCU")}) {
        if (EqualIgnoringCase(name, root)) {
            return std::string();
        }
        // The backslash must come right after the root, so "HKCUX" isn't taken for a key under
        // HKCU.
        if (name.size() > root.size() && StartsWithIgnoringCase(name, root) && name[root.size()] == '\\') {
            return std::string(name.substr(root.size() + 1));
        }
    }
    if (StartsWithIgnoringCase(name, "HKEY_")) {
        return std::nullopt;
    }
    return std::string(name);
}

}  // namespace wiedhaak
