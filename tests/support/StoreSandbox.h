// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "TempDir.h"

#include <optional>
#include <string>
#include <vector>

namespace wiedhaak::test {

// A store of its own for one test. The embedded store: a file in a temporary folder, named through
// WIEDHAAK_REGISTRY for as long as the sandbox lives, so no test touches the user's own store; HOME and
// XDG_CONFIG_HOME point into the same folder meanwhile. The Windows
// registry (only ever tested in a throw-away Wine prefix): the keys the tests use, removed before and after.

// How the sandboxes set and clear environment variables: the C library's own unless a test says otherwise.
// A Qt test hands them Qt's, which take the lock that Qt's own threads read the environment under (the test
// watchdog reads it as each test function starts): setenv moving the environment while such a thread
// reads it crashes the test now and then. Without effect on Windows, where the sandbox sets none.
struct EnvironmentWriter {
    bool (*set)(const char* name, const char* value);
    bool (*unset)(const char* name);
};
void SetEnvironmentWriter(EnvironmentWriter writer);

class StoreSandbox {
public:
    StoreSandbox();
    StoreSandbox(const StoreSandbox&) = delete;
    StoreSandbox& operator=(const StoreSandbox&) = delete;
    ~StoreSandbox();

    const std::string& StoreFile() const { return file_; }
    const TempDir& Folder() const { return dir_; }
    // Points the embedded store at another file (or SQLite URI) for the rest of the test.
    void UseStore(const std::string& name);

private:
    TempDir dir_;
    std::string file_;
    std::vector<std::optional<std::string>> savedHome_;
};

}  // namespace wiedhaak::test
