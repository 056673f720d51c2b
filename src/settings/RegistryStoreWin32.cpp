// SPDX-License-Identifier: GPL-3.0-or-later
#include "RegistryStore.h"

#include <windows.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace wiedhaak {

namespace {

// Keeps the store in the Windows registry through the ANSI calls of its API. Opening, deleting and
// applying changes all pass through Open, which checks the path, gets a handle and gives it to a
// Win32Key to own. The store object has no state of its own, so each operation starts again from
// the root handle. ReadSnapshot and Problem keep their base versions: there is no snapshot, and a
// failure shows only in an operation's result.
HKEY RootHandle(RegistryRoot root) {
    switch (root) {
        case RegistryRoot::CurrentUser:
            return HKEY_CURRENT_USER;
    }
    return HKEY_CURRENT_USER;
}

// The path as the registry takes it, or empty when it would refuse it (see SplitKeyPath).
std::optional<std::string> RegistryPath(std::string_view path) {
    auto names = SplitKeyPath(path);
    if (!names) {
        return std::nullopt;
    }
    // Rejoining drops a trailing backslash, so DeleteTree can append "\" and a child's name
    // without doubling it. The root gives an empty string, which is not the same as no value.
    std::string joined;
    for (const std::string& name : *names) {
        if (!joined.empty()) {
            joined += '\\';
        }
        joined += name;
    }
    return joined;
}

// An open key, closed on every way out.
class Win32Key final : public RegistryKey {
public:
    // Takes ownership of an open handle; copying is deleted because two owners would close it
    // twice.
    explicit Win32Key(HKEY key) : key_(key) {}
    Win32Key(const Win32Key&) = delete;
    Win32Key& operator=(const Win32Key&) = delete;
    ~Win32Key() override { RegCloseKey(key_); }

    bool SetValue(const std::string& name, const RegistryValue& value) override {
        // Text is stored with its terminating NUL, as the registry expects of REG_SZ.
        std::string data = value.data;
        // The size passed on counts this NUL: "ab" is written as three bytes, while other types
        // keep their exact length.
        if (value.type == RegistryType::Text || value.type == RegistryType::ExpandableText) {
            data += '\0';
        }
        return RegSetValueExA(key_, name.c_str(), 0, static_cast<DWORD>(value.type),
                              reinterpret_cast<const BYTE*>(data.data()),
                              static_cast<DWORD>(data.size())) == ERROR_SUCCESS;
    }

    std::optional<RegistryValue> GetValue(const std::string& name) override {
        DWORD type = 0;
        DWORD size = 0;
        // Without a buffer, this call only asks for the type and the size in bytes.
        if (RegQueryValueExA(key_, name.c_str(), nullptr, &type, nullptr, &size) != ERROR_SUCCESS) {
            return std::nullopt;
        }
        std::string data(size, '\0');
        // If another program lengthens the value between the two calls, it no longer fits and the
        // result is empty. A value of zero bytes needs no second call.
        if (size > 0 && RegQueryValueExA(key_, name.c_str(), nullptr, &type,
                                         reinterpret_cast<BYTE*>(data.data()), &size) != ERROR_SUCCESS) {
            return std::nullopt;
        }
        // The second call sets size to the bytes it really wrote, which may be fewer than first
        // reported.
        data.resize(size);
        // Other programs may store text without a NUL, so one is removed only if present.
        if ((type == REG_SZ || type == REG_EXPAND_SZ) && !data.empty() && data.back() == '\0') {
            data.pop_back();
        }
        // A type without an enumerator keeps its number through the cast.
        return RegistryValue{static_cast<RegistryType>(type), data};
    }

    bool DeleteValue(const std::string& name) override {
        return RegDeleteValueA(key_, name.c_str()) == ERROR_SUCCESS;
    }

    std::vector<std::string> ValueNames() override { return Names(false); }
    std::vector<std::string> SubKeyNames() override { return Names(true); }

    std::unique_ptr<RegistryKey> OpenSubKey(const std::string& name) override {
        HKEY child = nullptr;
        if (RegOpenKeyExA(key_, name.c_str(), 0, KEY_ALL_ACCESS, &child) != ERROR_SUCCESS) {
            return nullptr;
        }
        return std::make_unique<Win32Key>(child);
    }

private:
    // The names of the subkeys or of the values, in the registry's order.
    std::vector<std::string> Names(bool subKeys) {
        std::vector<std::string> names;
        DWORD count = 0;
        DWORD longest = 0;
        LONG result = subKeys ? RegQueryInfoKeyA(key_, nullptr, nullptr, nullptr, &count, &longest, nullptr,
                                                 nullptr, nullptr, nullptr, nullptr, nullptr)
                              : RegQueryInfoKeyA(key_, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr,
                                                 &count, &longest, nullptr, nullptr, nullptr);
        if (result != ERROR_SUCCESS) {
            return names;
        }
        // The reported longest length leaves out the terminating NUL, hence one more.
        std::vector<char> name(longest + 1);
        for (DWORD i = 0; i < count; ++i) {
            // Set anew in each round: the call reads the buffer's size from it and overwrites it
            // with the name's length.
            DWORD length = static_cast<DWORD>(name.size());
            result = subKeys
                         ? RegEnumKeyExA(key_, i, name.data(), &length, nullptr, nullptr, nullptr, nullptr)
                         : RegEnumValueA(key_, i, name.data(), &length, nullptr, nullptr, nullptr, nullptr);
            // An entry that cannot be read, such as one removed since the count was taken, is left
            // out.
            if (result == ERROR_SUCCESS) {
                names.emplace_back(name.data(), length);
            }
        }
        return names;
    }

    HKEY key_;
};

std::unique_ptr<Win32Key> Open(RegistryRoot root, std::string_view path, bool create) {
    auto registryPath = RegistryPath(path);
    if (!registryPath) {
        return nullptr;
    }
    HKEY key = nullptr;
    LONG result = create ? RegCreateKeyExA(RootHandle(root), registryPath->c_str(), 0, nullptr,
                                           REG_OPTION_NON_VOLATILE, KEY_ALL_ACCESS, nullptr, &key, nullptr)
                         : RegOpenKeyExA(RootHandle(root), registryPath->c_str(), 0, KEY_ALL_ACCESS, &key);
    return result == ERROR_SUCCESS ? std::make_unique<Win32Key>(key) : nullptr;
}

// Deletes the subkeys at every depth, then the key itself; the registry deletes only keys without subkeys.
bool DeleteTree(RegistryRoot root, const std::string& path) {
    auto key = Open(root, path, false);
    // An empty path is refused here, so the root with all its keys cannot be deleted this way.
    if (!key || path.empty()) {
        return false;
    }
    // The names are collected before the first deletion, so removing children does not shift the
    // indexes of the enumeration. A child that remains makes the final deletion fail, which is why
    // the recursive results can be ignored.
    for (const std::string& child : key->SubKeyNames()) {
        DeleteTree(root, path + "\\" + child);
    }
    // Windows removes a deleted key only once its last handle is closed, so this one is closed
    // first.
    key.reset();
    return RegDeleteKeyA(RootHandle(root), path.c_str()) == ERROR_SUCCESS;
}

class Win32RegistryStore final : public RegistryStore {
public:
    std::unique_ptr<RegistryKey> OpenKey(RegistryRoot root, std::string_view path, bool create) override {
        return Open(root, path, create);
    }

    bool DeleteKeyTree(RegistryRoot root, std::string_view path) override {
        auto registryPath = RegistryPath(path);
        return registryPath && DeleteTree(root, *registryPath);
    }

    // The registry has no transactions here: the changes are made one by one, all of them tried.
    bool Apply(RegistryRoot root, const std::vector<RegistryChange>& changes) override {
        bool ok = true;
        for (const RegistryChange& change : changes) {
            if (change.kind == RegistryChange::Kind::DeleteKeyTree) {
                // The result is dropped because false also stands for a key that was not there.
                DeleteKeyTree(root, change.path);
                continue;
            }
            // Opening with create is all that CreateKey needs; the other kinds also make a missing
            // key on the way.
            auto key = Open(root, change.path, true);
            if (!key) {
                ok = false;
            } else if (change.kind == RegistryChange::Kind::SetValue) {
                // SetValue stands before ok so that it still runs after an earlier change has
                // failed.
                ok = key->SetValue(change.name, change.value) && ok;
            } else if (change.kind == RegistryChange::Kind::DeleteValue) {
                key->DeleteValue(change.name);
            }
        }
        return ok;
    }
};

}  // namespace

// Opens no key yet; the registry is first reached by the store's operations.
std::unique_ptr<RegistryStore> OpenRegistryStore() {
    return std::make_unique<Win32RegistryStore>();
}

}  // namespace wiedhaak
