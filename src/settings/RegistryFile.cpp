#include "RegistryFile.h"

#include "TextEncoding.h"

#include <algorithm>
#include <cctype>
#include <cstdint>
#include <cstdio>

namespace wiedhaak {

namespace {

std::optional<std::string> PathBelowNamedRoot(std::string_view name);

constexpr char kHex[] = "0123456789abcdef";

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
    for (unsigned char b : bytes) {
        if (!text.empty()) {
            text += ',';
        }
        text += kHex[b >> 4];
        text += kHex[b & 15];
    }
    return text;
}

// Text as the wide characters registry files hold in hex(1) and hex(2), each byte widened, NUL-ended.
std::string Widened(std::string_view text) {
    std::string wide;
    for (char c : text) {
        wide += c;
        wide += '\0';
    }
    return wide + std::string(2, '\0');
}

std::string Narrowed(std::string_view wide) {
    std::string text;
    for (std::size_t i = 0; i + 1 < wide.size(); i += 2) {
        if (wide[i] == '\0' && wide[i + 1] == '\0') {
            break;
        }
        text += wide[i];
    }
    return text;
}

std::string ValueText(const RegistryValue& value) {
    switch (value.type) {
        case RegistryType::Text:
            if (value.data.find_first_of(std::string_view("\r\n\0", 3)) == std::string::npos) {
                return Quoted(value.data);
            }
            return "hex(1):" + HexBytes(Widened(value.data));
        case RegistryType::ExpandableText:
            return "hex(2):" + HexBytes(Widened(value.data));
        case RegistryType::Number:
            if (value.data.size() == 4) {
                std::uint32_t number = 0;
                for (int i = 3; i >= 0; --i) {
                    number =
                        (number << 8) | static_cast<unsigned char>(value.data[static_cast<std::size_t>(i)]);
                }
                char text[16];
                std::snprintf(text, sizeof text, "dword:%08x", number);
                return text;
            }
            return "hex(4):" + HexBytes(value.data);
        case RegistryType::Binary:
            return "hex:" + HexBytes(value.data);
    }
    return "hex(" + std::to_string(static_cast<std::uint32_t>(value.type)) + "):" + HexBytes(value.data);
}

void ExportKey(RegistryStore& store, RegistryRoot root, const std::string& path, std::string& out) {
    auto key = store.OpenKey(root, path, false);
    if (!key) {
        return;
    }
    out.append("[").append(RootName(root));
    if (!path.empty()) {
        out.append("\\").append(path);
    }
    out.append("]\n");
    for (const std::string& name : key->ValueNames()) {
        if (auto value = key->GetValue(name)) {
            out += (name.empty() ? std::string("@") : Quoted(name)) + "=" + ValueText(*value) + "\n";
        }
    }
    out += "\n";
    for (const std::string& child : key->SubKeyNames()) {
        ExportKey(store, root, path.empty() ? child : path + "\\" + child, out);
    }
}

// UTF-16LE bytes as UTF-8.
std::string FromUtf16(std::string_view bytes) {
    std::u16string units;
    for (std::size_t i = 0; i + 1 < bytes.size(); i += 2) {
        units += static_cast<char16_t>(static_cast<unsigned char>(bytes[i]) |
                                       (static_cast<unsigned char>(bytes[i + 1]) << 8));
    }
    return Utf8FromUtf16(units);
}

// Reads a registry file line by line, joining the lines that end in a backslash inside hex data.
class Parser {
public:
    explicit Parser(std::string text) : text_(std::move(text)) {}

    std::vector<RegistryChange> Parse() {
        std::string line;
        if (!NextLine(line) || line != kRegistryFileHeader) {
            throw RegistryFileError(1,
                                    "de eerste regel moet \"" + std::string(kRegistryFileHeader) + "\" zijn");
        }
        while (NextLine(line)) {
            std::size_t start = lineNumber_;
            if (line.empty() || line[0] == ';') {
                continue;
            }
            if (line[0] == '[') {
                Section(line, start);
            } else {
                Value(line, start);
            }
        }
        return std::move(changes_);
    }

private:
    bool NextLine(std::string& line) {
        if (position_ >= text_.size()) {
            return false;
        }
        std::size_t end = text_.find('\n', position_);
        if (end == std::string::npos) {
            end = text_.size();
        }
        line = text_.substr(position_, end - position_);
        position_ = end + 1;
        ++lineNumber_;
        if (!line.empty() && line.back() == '\r') {
            line.pop_back();
        }
        return true;
    }

    void Section(const std::string& line, std::size_t number) {
        if (line.back() != ']') {
            throw RegistryFileError(number, "een sleutel moet tussen [ en ] staan");
        }
        bool remove = line.size() > 1 && line[1] == '-';
        std::string name = line.substr(remove ? 2 : 1, line.size() - (remove ? 3 : 2));
        auto path = PathBelowNamedRoot(name);
        if (!path) {
            throw RegistryFileError(number, "alleen sleutels onder HKEY_CURRENT_USER: " + name);
        }
        if (!SplitKeyPath(*path)) {
            throw RegistryFileError(number, "ongeldige sleutelnaam: " + name);
        }
        section_ = *path;
        inSection_ = !remove;
        changes_.push_back(
            RegistryChange{remove ? RegistryChange::Kind::DeleteKeyTree : RegistryChange::Kind::CreateKey,
                           section_,
                           {},
                           {}});
    }

    void Value(std::string line, std::size_t number) {
        if (!inSection_) {
            throw RegistryFileError(number, "een waarde hoort onder een [sleutel]");
        }
        std::size_t pos = 0;
        std::string name;
        if (line[0] == '@') {
            pos = 1;
        } else if (line[0] == '"') {
            name = QuotedString(line, pos, number);
        } else {
            throw RegistryFileError(number, "een waarde begint met \"naam\" of @");
        }
        if (pos >= line.size() || line[pos] != '=') {
            throw RegistryFileError(number, "= ontbreekt na de naam");
        }
        ++pos;
        std::string data = line.substr(pos);
        if (data == "-") {
            changes_.push_back(RegistryChange{RegistryChange::Kind::DeleteValue, section_, name, {}});
            return;
        }
        RegistryValue value;
        if (!data.empty() && data[0] == '"') {
            std::size_t p = 0;
            value.data = QuotedString(data, p, number);
            if (p != data.size()) {
                throw RegistryFileError(number, "tekst na het sluitende aanhalingsteken");
            }
        } else if (data.rfind("dword:", 0) == 0) {
            value = Dword(data.substr(6), number);
        } else if (data.rfind("hex", 0) == 0) {
            // Hex data may go on over several lines, each but the last ending in a backslash.
            std::string next;
            while (!data.empty() && data.back() == '\\' && NextLine(next)) {
                data.pop_back();
                data += next.substr(next.find_first_not_of(" \t") == std::string::npos
                                        ? next.size()
                                        : next.find_first_not_of(" \t"));
            }
            value = Hex(data, number);
        } else {
            throw RegistryFileError(number, "onbekende soort waarde: " + data);
        }
        changes_.push_back(RegistryChange{RegistryChange::Kind::SetValue, section_, name, value});
    }

    static std::string QuotedString(const std::string& line, std::size_t& pos, std::size_t number) {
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
        throw RegistryFileError(number, "het sluitende aanhalingsteken ontbreekt");
    }

    static RegistryValue Dword(const std::string& digits, std::size_t number) {
        if (digits.size() != 8 || digits.find_first_not_of("0123456789abcdefABCDEF") != std::string::npos) {
            throw RegistryFileError(number, "dword: verwacht acht hexadecimale cijfers");
        }
        auto n = static_cast<std::uint32_t>(std::stoul(digits, nullptr, 16));
        std::string bytes;
        for (int i = 0; i < 4; ++i) {
            bytes += static_cast<char>((n >> (8 * i)) & 0xFF);
        }
        return RegistryValue{RegistryType::Number, bytes};
    }

    static RegistryValue Hex(const std::string& data, std::size_t number) {
        std::uint32_t type = static_cast<std::uint32_t>(RegistryType::Binary);
        std::size_t colon = data.find(':');
        std::string kind = data.substr(0, colon);
        if (colon == std::string::npos) {
            throw RegistryFileError(number, "':' ontbreekt na hex");
        }
        if (kind != "hex") {
            if (kind.size() < 6 || kind.rfind("hex(", 0) != 0 || kind.back() != ')' ||
                kind.find_first_not_of("0123456789abcdefABCDEF", 4) != kind.size() - 1) {
                throw RegistryFileError(number, "onbekende soort waarde: " + kind);
            }
            type = static_cast<std::uint32_t>(std::stoul(kind.substr(4, kind.size() - 5), nullptr, 16));
        }
        std::string bytes;
        std::string digits = data.substr(colon + 1);
        std::size_t i = 0;
        while (i < digits.size()) {
            std::size_t comma = digits.find(',', i);
            std::string pair = digits.substr(i, comma == std::string::npos ? std::string::npos : comma - i);
            if (pair.size() != 2 || pair.find_first_not_of("0123456789abcdefABCDEF") != std::string::npos) {
                throw RegistryFileError(number, "ongeldige hexadecimale byte: " + pair);
            }
            bytes += static_cast<char>(std::stoul(pair, nullptr, 16));
            if (comma == std::string::npos) {
                break;
            }
            i = comma + 1;
        }
        auto registryType = static_cast<RegistryType>(type);
        if (registryType == RegistryType::Text || registryType == RegistryType::ExpandableText) {
            return RegistryValue{registryType, Narrowed(bytes)};
        }
        return RegistryValue{registryType, bytes};
    }

    std::string text_;
    std::size_t position_ = 0;
    std::size_t lineNumber_ = 0;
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
    // The key's names as stored, whatever letter case the caller used.
    std::string keyPath;
    for (const std::string& name : *names) {
        auto key = store.OpenKey(root, keyPath, false);
        if (!key) {
            return std::nullopt;
        }
        auto children = key->SubKeyNames();
        auto stored = std::find_if(children.begin(), children.end(), [&](const std::string& child) {
            return std::equal(child.begin(), child.end(), name.begin(), name.end(), [](char a, char b) {
                return std::tolower(static_cast<unsigned char>(a)) ==
                       std::tolower(static_cast<unsigned char>(b));
            });
        });
        if (stored == children.end()) {
            return std::nullopt;
        }
        keyPath += (keyPath.empty() ? "" : "\\") + *stored;
    }
    std::string out = std::string(kRegistryFileHeader) + "\n\n";
    ExportKey(store, root, keyPath, out);
    return out;
}

std::vector<RegistryChange> ParseRegistryFile(std::string_view text) {
    std::string utf8;
    if (text.size() >= 2 && static_cast<unsigned char>(text[0]) == 0xFF &&
        static_cast<unsigned char>(text[1]) == 0xFE) {
        utf8 = FromUtf16(text.substr(2));
    } else if (text.size() >= 3 && text.substr(0, 3) == "\xEF\xBB\xBF") {
        utf8 = text.substr(3);
    } else {
        utf8 = text;
    }
    return Parser(std::move(utf8)).Parse();
}

namespace {

// The path below the root that the name starts with; empty when it starts with no root of the store.
std::optional<std::string> PathBelowNamedRoot(std::string_view name) {
    for (std::string_view root : {std::string_view("HKEY_CURRENT_USER"), std::string_view("HKCU")}) {
        if (name == root) {
            return std::string();
        }
        if (name.size() > root.size() && name.substr(0, root.size()) == root && name[root.size()] == '\\') {
            return std::string(name.substr(root.size() + 1));
        }
    }
    return std::nullopt;
}

}  // namespace

std::optional<std::string> KeyPathBelowRoot(std::string_view name) {
    if (auto path = PathBelowNamedRoot(name)) {
        return path;
    }
    if (name.rfind("HKEY_", 0) == 0) {
        return std::nullopt;
    }
    return std::string(name);
}

}  // namespace wiedhaak
