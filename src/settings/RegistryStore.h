// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace wiedhaak {

// The predefined top keys of the store; the program uses only the current user's.
enum class RegistryRoot { CurrentUser };

// The kinds of value, numbered as the Windows registry numbers them.
enum class RegistryType : std::uint32_t {
    Text = 1,            // REG_SZ
    ExpandableText = 2,  // REG_EXPAND_SZ: read as stored, never expanded
    Binary = 3,          // REG_BINARY
    Number = 4,          // REG_DWORD, four bytes, least significant first
};

struct RegistryValue {
    RegistryType type = RegistryType::Text;
    std::string data;  // text without its terminating NUL; the raw bytes for other types

    friend bool operator==(const RegistryValue&, const RegistryValue&) = default;
};

// A number as the store keeps it (REG_DWORD: four bytes, least significant first), and back: nothing for
// a value of another type or size.
RegistryValue NumberValue(std::uint32_t n);
std::optional<std::uint32_t> NumberIn(const RegistryValue& value);

// One open key. Every operation reports failure by its result; none throws.
class RegistryKey {
public:
    virtual ~RegistryKey() = default;

    // Stores the value under name (empty: the default value); false when the store refuses.
    virtual bool SetValue(const std::string& name, const RegistryValue& value) = 0;
    // The value named so, letter case ignored; empty when there is none or it cannot be read.
    virtual std::optional<RegistryValue> GetValue(const std::string& name) = 0;
    // Removes the value; false when there was none or the store refuses.
    virtual bool DeleteValue(const std::string& name) = 0;
    // The names of the values, in the store's order.
    virtual std::vector<std::string> ValueNames() = 0;
    // The names of the direct subkeys, as stored.
    virtual std::vector<std::string> SubKeyNames() = 0;
    // Opens the direct subkey named so, letter case ignored; empty when there is none or it cannot be opened.
    virtual std::unique_ptr<RegistryKey> OpenSubKey(const std::string& name) = 0;
};

// A change for RegistryStore::Apply.
struct RegistryChange {
    enum class Kind { CreateKey, DeleteKeyTree, SetValue, DeleteValue };
    Kind kind = Kind::CreateKey;
    std::string path;
    std::string name;
    RegistryValue value;
};

// A per-user store of keys and values that behaves like the Windows registry: keys form a tree under a
// root, key and value names compare without regard to letter case, and a path names a key by its key
// names joined with backslashes ("Software\Varnolt"). A trailing backslash names the same key.
class RegistryStore {
public:
    virtual ~RegistryStore() = default;

    // Opens the key; with create, creates it and every missing key above it. Empty when that fails.
    virtual std::unique_ptr<RegistryKey> OpenKey(RegistryRoot root, std::string_view path, bool create) = 0;
    // Deletes the key with every key below it; false when it does not exist or cannot be deleted.
    virtual bool DeleteKeyTree(RegistryRoot root, std::string_view path) = 0;
    // Makes all the changes or, where the store can undo, none of them; false when any failed.
    virtual bool Apply(RegistryRoot root, const std::vector<RegistryChange>& changes) = 0;
    // Until the returned object is gone, reads see one state of the store, unchanged by other programs, where
    // the store can give that (the embedded store; the registry cannot). Empty where it cannot.
    virtual std::shared_ptr<void> ReadSnapshot() { return nullptr; }
    // Why the store cannot be used, or why its last operation failed, with its file and the system's reason
    // ("...: in gebruik door een ander programma" when other programs keep it locked); empty when nothing
    // failed.
    virtual std::string Problem() const { return {}; }
};

// Opens this system's store: the registry on Windows, elsewhere the embedded store in the file that
// RegistryStorePath names. Never fails: a store that cannot be reached refuses every operation.
std::unique_ptr<RegistryStore> OpenRegistryStore();

// The key names of a path; empty for the root itself. Empty (no value) for a path the registry refuses:
// one that starts with a backslash or has an empty name between two backslashes.
std::optional<std::vector<std::string>> SplitKeyPath(std::string_view path);

// True when SplitKeyPath takes the path; without splitting it.
bool IsValidKeyPath(std::string_view path);

// The name of a root as registry files write it ("HKEY_CURRENT_USER").
const char* RootName(RegistryRoot root) noexcept;

}  // namespace wiedhaak
