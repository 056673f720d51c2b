// SPDX-License-Identifier: GPL-3.0-or-later
#include "RegistryStore.h"
#include "StoreSandbox.h"
#include "StoreTest.h"
#include "kwKontroleTool.h"
#include "kwReg.h"

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <sqlite3.h>
#include <string>
#include <vector>

// What only the embedded store does: where its file lies, what it does with a file it cannot use, and
// how two programs share it.
namespace wiedhaak {
namespace {

// The tests point the sandbox at a store path, act on it through the fixture's Read, Write, Exists
// and Delete or through a whole program start, and then look at what the store holds. Some paths
// are made unusable, read-only or damaged on purpose; the expected outcome there is a refused
// operation, not an exception. The sharing tests fork real processes and learn from their exit
// codes how they fared. What a child wrote is checked afterwards by the parent.
constexpr RegistryRoot kRoot = RegistryRoot::CurrentUser;
constexpr const char* kProgram = "Software\\Varnolt\\Wiedhaak\\1.00\\";

// Numbered("w", 7) gives "w7". The children and the checking parent build their names with it, so
// both sides agree on them.
std::string Numbered(const char* prefix, int n) {
    return std::string(prefix).append(std::to_string(n));
}

class EmbeddedStore : public test::StoreTest {};

TEST_F(EmbeddedStore, StoreThatCannotBeMadeRefusesSilently) {
    // /dev/null is a device, not a folder, so no file can be made below it, not even by root.
    sandbox_.UseStore("/dev/null/registry.sqlite");
    Write("Software\\Varnolt\\", "", "Logo", "Varnolt");
    EXPECT_EQ(Read("Software\\Varnolt\\", "", "Logo"), "");
    EXPECT_FALSE(Exists("Software\\Varnolt\\", ""));
    EXPECT_FALSE(Delete("Software\\Varnolt\\", ""));
}

TEST_F(EmbeddedStore, ReadOnlyStoreStillReads) {
    Write("Software\\Varnolt\\", "", "Logo", "Varnolt");
    // The value must be written before this switch: an SQLite URI with mode=ro opens an existing
    // file only and never creates one.
    sandbox_.UseStore("file:" + sandbox_.StoreFile() + "?mode=ro");
    Write("Software\\Varnolt\\", "", "Logo", "Anders");
    Write("Software\\Varnolt\\", "Nieuw", "x", "1");
    EXPECT_EQ(Read("Software\\Varnolt\\", "", "Logo"), "Varnolt");
    EXPECT_FALSE(Exists("Software\\Varnolt\\", "Nieuw"));
    EXPECT_FALSE(Delete("Software\\Varnolt\\", ""));
}

TEST_F(EmbeddedStore, ReadOnlyFileStillReads) {
    // Root may write whatever the mode bits say, so "Anders" would be stored and the last
    // expectation would fail.
    if (::geteuid() == 0) {
        GTEST_SKIP() << "file permissions do not bind root";
    }
    Write("Software\\Varnolt\\", "", "Logo", "Varnolt");
    // Without further options this replaces the whole mode, leaving 0400: the owner may read and
    // nobody may write.
    std::filesystem::permissions(sandbox_.StoreFile(), std::filesystem::perms::owner_read);
    Write("Software\\Varnolt\\", "", "Logo", "Anders");
    EXPECT_EQ(Read("Software\\Varnolt\\", "", "Logo"), "Varnolt");
}

TEST_F(EmbeddedStore, DamagedStoreIsSetAsideNotOverwritten) {
    const std::string garbage = "Dit is geen database, maar het moet bewaard blijven.\n";
    // The garbage has to be in place before the first Write, which then meets a file that is not
    // an SQLite database.
    test::WriteFile(sandbox_.StoreFile(), garbage);
    Write("Software\\Varnolt\\", "", "Logo", "Varnolt");
    EXPECT_EQ(Read("Software\\Varnolt\\", "", "Logo"), "Varnolt");
    int setAside = 0;
    for (const auto& entry : std::filesystem::directory_iterator(sandbox_.Folder().Path())) {
        // rfind with position 0 tests for a prefix; whatever follows "corrupt-" is left open.
        if (entry.path().filename().string().rfind("registry.sqlite.corrupt-", 0) == 0) {
            ++setAside;
            EXPECT_EQ(test::ReadFile(entry.path().string()), garbage);
        }
    }
    // One file exactly: a second would mean that the replacement store was itself taken for
    // damaged.
    EXPECT_EQ(setAside, 1);
}

TEST_F(EmbeddedStore, TwoProcessesWritingAtOnceBothSucceed) {
    constexpr int kWrites = 40;
    pid_t children[2];
    for (int child = 0; child < 2; ++child) {
        // The parent turns to the store only after both children have ended, because an SQLite
        // connection must not be carried across a fork.
        children[child] = ::fork();
        if (children[child] == 0) {
            for (int i = 0; i < kWrites; ++i) {
                // Each child has its own subkey, Proces0 or Proces1, so 80 separate values must
                // result. Nothing is checked here; a lost write shows up when the parent reads.
                TRegWrite().WriteValue(kRoot, "Software\\Varnolt\\", Numbered("Proces", child),
                                       Numbered("w", i), std::to_string(i));
            }
            ::_exit(0);
        }
    }
    for (pid_t child : children) {
        int status = 0;
        ::waitpid(child, &status, 0);
        // This tells only that the child ran to its end without crashing, not that its writes were
        // stored.
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    }
    for (int child = 0; child < 2; ++child) {
        for (int i = 0; i < kWrites; ++i) {
            EXPECT_EQ(Read("Software\\Varnolt\\", Numbered("Proces", child), Numbered("w", i)),
                      std::to_string(i));
        }
    }
}

// The embedded store lists values in the order they were written, which shows the order of the writes.
TEST_F(EmbeddedStore, FirstStartWritesTheBlocksInOrder) {
    ASSERT_TRUE(TStartUpControle().CheckStartUp());
    auto store = OpenRegistryStore();
    const std::vector<std::string> maker = {"Logo",     "Naam",       "Adres", "Postcode", "Plaats",
                                            "Telefoon", "GiroNummer", "Email", "HomePage", "Versie"};
    EXPECT_EQ(store->OpenKey(kRoot, "Software\\Varnolt", false)->ValueNames(), maker);
    const std::vector<std::string> program = {"Naam", "Versie", "Datum", "Exe", "Help", "Email", "Path"};
    EXPECT_EQ(store->OpenKey(kRoot, "Software\\Varnolt\\Wiedhaak\\1.00\\Programma", false)->ValueNames(),
              program);
}

TEST_F(EmbeddedStore, StoreRefusingEveryWriteGivesNegativeVerdict) {
    sandbox_.UseStore("/dev/null/registry.sqlite");
    EXPECT_FALSE(TStartUpControle().CheckStartUp());
}

TEST_F(EmbeddedStore, ReadOnlyStoreWithIntactBlocksStillStarts) {
    ASSERT_TRUE(TStartUpControle().CheckStartUp());
    sandbox_.UseStore("file:" + sandbox_.StoreFile() + "?mode=ro");
    // The store cannot be written now, yet the verdict is positive because the first start left
    // the blocks intact. On the unusable store of the test above the verdict is negative.
    EXPECT_TRUE(TStartUpControle().CheckStartUp());
}

TEST_F(EmbeddedStore, PathIsTheRunningProgramsFolder) {
    TStartUpControle().CheckStartUp();
    char self[4096] = {};
    // readlink adds no terminating NUL. The zeroed buffer and the one byte held back keep the
    // string terminated.
    ASSERT_GT(::readlink("/proc/self/exe", self, sizeof self - 1), 0);
    std::string full(self);
    // The last slash is kept: /a/b/prog gives /a/b/.
    EXPECT_EQ(Read(kProgram, "Programma", "Path"), full.substr(0, full.rfind('/') + 1));
}

// Twenty programs starting at once on a large store all start: each opens the store once and reads no more
// of it than it needs, and one that finds the store locked waits for the others' short writes.
TEST_F(EmbeddedStore, TwentyStartsAtOnceAllSucceed) {
    {
        // The inner scope ends the key's life before the forks below, so the children do not
        // inherit it.
        auto key = OpenRegistryStore()->OpenKey(kRoot, "Software\\Ander", true);
        ASSERT_TRUE(key);
        // 40u << 20 is 41,943,040 bytes, enough to make reading the whole store at each start
        // noticeable.
        ASSERT_TRUE(key->SetValue("Groot", {RegistryType::Binary, std::string(40u << 20, 'g')}));
    }
    std::vector<pid_t> children;
    for (int i = 0; i < 20; ++i) {
        pid_t pid = ::fork();
        // The verdict travels as the exit code. _exit skips destructors, so a child does not tear
        // down the sandbox the others still use.
        if (pid == 0) {
            ::_exit(TStartUpControle().CheckStartUp() ? 0 : 1);
        }
        children.push_back(pid);
    }
    // Waiting begins only when all twenty are forked; waiting inside the loop above would run them
    // one after another.
    for (pid_t child : children) {
        int status = 0;
        ::waitpid(child, &status, 0);
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
    }
}

// A store another program holds locked for a moment is waited for; one that stays locked is reported as in
// use, not as a store with wrong data.
TEST_F(EmbeddedStore, LockedStoreIsWaitedForThenReportedAsInUse) {
    ASSERT_TRUE(TStartUpControle().CheckStartUp());
    // The starter begins about 300 ms after the holder, so it faces the lock for roughly 1.2 s in
    // the first round and 11.7 s in the second.
    for (int lockedMs : {1500, 12000}) {
        pid_t holder = ::fork();
        if (holder == 0) {
            sqlite3* other = nullptr;
            sqlite3_open(sandbox_.StoreFile().c_str(), &other);
            // BEGIN EXCLUSIVE takes the lock at once instead of at the first write. The
            // transaction is never committed; the end of the process releases it.
            sqlite3_exec(other, "BEGIN EXCLUSIVE", nullptr, nullptr, nullptr);
            ::usleep(static_cast<useconds_t>(lockedMs) * 1000);
            ::_exit(0);
        }
        ::usleep(300000);
        pid_t starter = ::fork();
        if (starter == 0) {
            // A process of its own, as a program starting: it opens the store anew.
            bool ok = TStartUpControle().CheckStartUp();
            // The exit code tells three outcomes apart: 0 for a good start, 2 for a store reported
            // as in use, 1 for any other failure.
            std::string problem = OpenRegistryStore()->Problem();
            ::_exit(ok                                                                           ? 0
                    : problem.find(": in gebruik door een ander programma") != std::string::npos ? 2
                                                                                                 : 1);
        }
        int status = 0;
        ::waitpid(starter, &status, 0);
        ASSERT_TRUE(WIFEXITED(status));
        // The 10000 here only separates the two rounds: 1500 must give 0 and 12000 must give 2.
        EXPECT_EQ(WEXITSTATUS(status), lockedMs < 10000 ? 0 : 2) << lockedMs;
        ::waitpid(holder, &status, 0);
    }
}

}  // namespace
}  // namespace wiedhaak
