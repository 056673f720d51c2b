// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "RegistryStore.h"
#include "StoreSandbox.h"
#include "kwReg.h"

#include <gtest/gtest.h>

#include <string>

namespace wiedhaak::test {

// A test on a store of its own, with the four store operations at hand under the current user's root.
class StoreTest : public ::testing::Test {
protected:
    static std::string Read(const std::string& base, const std::string& sub, const std::string& name) {
        return TRegRead().ReadValue(RegistryRoot::CurrentUser, base, sub, name);
    }
    static void Write(const std::string& base, const std::string& sub, const std::string& name,
                      const std::string& value) {
        TRegWrite().WriteValue(RegistryRoot::CurrentUser, base, sub, name, value);
    }
    static bool Exists(const std::string& base, const std::string& sub) {
        return TRegReadExtra().KeyExists(RegistryRoot::CurrentUser, base, sub);
    }
    static bool Delete(const std::string& base, const std::string& sub) {
        return TRegDeleteBool().DeleteKey(RegistryRoot::CurrentUser, base, sub);
    }

    StoreSandbox sandbox_;
};

}  // namespace wiedhaak::test
