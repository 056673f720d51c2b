// SPDX-License-Identifier: GPL-3.0-or-later
#include "RegistryStore.h"
#include "StoreSandbox.h"

namespace wiedhaak::test {

namespace {

// The keys the tests write; the registry is the one of a throw-away Wine prefix, but each test starts
// without what an earlier one left.
void RemoveTestKeys() {
    auto store = OpenRegistryStore();
    for (const char* key : {"Software\\Varnolt", "Software\\Oud", "Software\\Ander"}) {
        store->DeleteKeyTree(RegistryRoot::CurrentUser, key);
    }
}

}  // namespace

void SetEnvironmentWriter(EnvironmentWriter) {}

StoreSandbox::StoreSandbox() : file_(dir_.File("registry")) {
    RemoveTestKeys();
}

StoreSandbox::~StoreSandbox() {
    RemoveTestKeys();
}

}  // namespace wiedhaak::test
