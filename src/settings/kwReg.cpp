// SPDX-License-Identifier: GPL-3.0-or-later
#include "kwReg.h"

#include <exception>

namespace wiedhaak {

// The store never throws, but building a path can run out of memory; the operations let nothing out.

void TRegWrite::WriteValue(RegistryRoot Root, std::string BasePath, std::string SubPath, std::string Name,
                           std::string Value) {
    try {
        auto store = OpenRegistryStore();
        // Neither a null key nor a failed SetValue is reported; a caller that must know reads the
        // value back, as TStartUpControle does.
        if (auto key = store->OpenKey(Root, BasePath + SubPath, true)) {
            key->SetValue(Name, RegistryValue{RegistryType::Text, Value});
        }
    } catch (const std::exception&) {
    }
}

std::string TRegRead::ReadValue(RegistryRoot Root, std::string BasePath, std::string SubPath,
                                std::string Name) {
    std::string result;
    try {
        auto store = OpenRegistryStore();
        if (auto key = store->OpenKey(Root, BasePath + SubPath, false)) {
            auto value = key->GetValue(Name);
            if (value && (value->type == RegistryType::Text || value->type == RegistryType::ExpandableText)) {
                // Without a NUL, find gives npos and substr keeps the whole text; "abc", NUL, "d"
                // gives "abc".
                result = value->data.substr(0, value->data.find('\0'));
            }
        }
    } catch (const std::exception&) {
        // Any exception ends as empty text, the same answer as for a missing value.
        result.clear();
    }
    return result;
}

bool TRegDeleteBool::DeleteKey(RegistryRoot Root, std::string BasePath, std::string SubPath) {
    try {
        // The temporary store lives until the end of the full expression, so it outlasts the
        // deletion.
        return OpenRegistryStore()->DeleteKeyTree(Root, BasePath + SubPath);
    } catch (const std::exception&) {
        return false;
    }
}

bool TRegReadExtra::KeyExists(RegistryRoot Root, std::string BasePath, std::string SubPath) {
    try {
        // Passing false for the create argument keeps the question from making the key it asks
        // about.
        return OpenRegistryStore()->OpenKey(Root, BasePath + SubPath, false) != nullptr;
    } catch (const std::exception&) {
        return false;
    }
}

}  // namespace wiedhaak
