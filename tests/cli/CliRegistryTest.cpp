// SPDX-License-Identifier: GPL-3.0-or-later
#include "CliRun.h"
#include "StoreSandbox.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <sqlite3.h>
#include <string>
#include <vector>

namespace wiedhaak {
namespace {

using test::RunCli;

// The text stands exactly as the export writes it, because the tests compare byte for byte: the
// header, a blank line, then each key with its values and a blank line, the parent before its
// subkey. The line starting with @ is the key's default value.
const std::string kRegistryFile =
    "Windows Registry Editor Version 5.00\n\n"
    "[HKEY_CURRENT_USER\\Software\\Varnolt]\n\"Logo\"=\"Varnolt\"\n\"HomePage\"=\"https://"
    "www.varnolt.example/\"\n\n"
    "[HKEY_CURRENT_USER\\Software\\Varnolt\\Wiedhaak]\n@=\"standaard\"\n\n";

TEST(CliRegistry, ImportThenExportOfAKeyGivesTheFileBack) {
    test::StoreSandbox sandbox;
    const std::string file = sandbox.Folder().File("in.reg");
    test::WriteFile(file, kRegistryFile);
    auto imported = RunCli({"--import-registry", file});
    EXPECT_EQ(imported.exitCode, 0) << imported.err;
    auto exported = RunCli({"--export-registry", "HKEY_CURRENT_USER\\Software\\Varnolt"});
    EXPECT_EQ(exported.exitCode, 0) << exported.err;
    // Only the parent key is asked for, so the subkey Wiedhaak must come along with it.
    EXPECT_EQ(exported.out, kRegistryFile);
}

TEST(CliRegistry, MalformedFileIsRefusedWithItsLineAndChangesNothing) {
    test::StoreSandbox sandbox;
    const std::string good = sandbox.Folder().File("good.reg");
    const std::string bad = sandbox.Folder().File("bad.reg");
    test::WriteFile(good, kRegistryFile);
    test::WriteFile(bad,
                    "Windows Registry Editor Version 5.00\n\n[-HKEY_CURRENT_USER\\Software\\Varnolt]\n\n"
                    "[HKEY_CURRENT_USER\\Software\\Varnolt]\n\"Logo\"=dword:zz\n");
    ASSERT_EQ(RunCli({"--import-registry", good}).exitCode, 0);
    auto refused = RunCli({"--import-registry", bad});
    EXPECT_EQ(refused.exitCode, 2);
    EXPECT_NE(refused.err.find("regel 6"), std::string::npos) << refused.err;
    // The key is given without its root here and still gives the same text as under
    // HKEY_CURRENT_USER.
    EXPECT_EQ(RunCli({"--export-registry", "Software\\Varnolt"}).out, kRegistryFile);
}

TEST(CliRegistry, ExportOfAMissingKeyFails) {
    test::StoreSandbox sandbox;
    auto run = RunCli({"--export-registry", "Software\\Nergens"});
    // A missing key is status 1, where a malformed import file is 2. Standard output stays empty,
    // so that a redirected export does not hold a header without keys.
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_NE(run.err.find("de sleutel bestaat niet"), std::string::npos) << run.err;
    EXPECT_EQ(run.out, "");
}

// Files the import refuses with a message and exit status 2, the store left as it was; none ends the program
// by an exception, and a file of endless zeros is refused once past the limit instead of read for ever.
TEST(CliRegistry, FilesRefusedWithAMessage) {
    test::StoreSandbox sandbox;
    const std::string good = sandbox.Folder().File("good.reg");
    test::WriteFile(good, kRegistryFile);
    ASSERT_EQ(RunCli({"--import-registry", good}).exitCode, 0);

    const std::string huge = sandbox.Folder().File("huge.reg");
    test::WriteFile(huge, "Windows Registry Editor Version 5.00\n");
    // 64 << 20 is 67108864 bytes; one more is the smallest size past the limit. Growing the file
    // this way fills it with zeros without the test writing them.
    std::filesystem::resize_file(huge, (64u << 20) + 1);
    const std::string type = sandbox.Folder().File("type.reg");
    test::WriteFile(type,
                    "Windows Registry Editor Version 5.00\n[HKCU\\Software\\Varnolt]\n"
                    "\"a\"=hex(ffffffffffffffffffff):00\n");
    const std::string root = sandbox.Folder().File("root.reg");
    test::WriteFile(root, "Windows Registry Editor Version 5.00\n\n[-HKEY_CURRENT_USER]\n");
    struct Case {
        std::string file;
        std::string message;
    };
    // /dev/zero has no end and no useful size to ask for beforehand, so its case only ends if the
    // limit is kept while reading. The huge file is an ordinary one with a known size.
    for (const Case& c : {Case{"/dev/zero", "groter dan 64 MB"}, Case{huge, "groter dan 64 MB"},
                          Case{type, "regel 3: onbekende soort waarde"},
                          Case{root, "regel 3: HKEY_CURRENT_USER zelf kan niet verwijderd worden"}}) {
        auto run = RunCli({"--import-registry", c.file});
        EXPECT_EQ(run.exitCode, 2) << c.file << ": " << run.err;
        EXPECT_NE(run.err.find(c.message), std::string::npos) << run.err;
    }
    // One look after all the cases is enough: a change made by any of them would still show here.
    EXPECT_EQ(RunCli({"--export-registry", "Software\\Varnolt"}).out, kRegistryFile);
}

// Twenty programs importing at once into a damaged store: one moves it aside, every import lands in the fresh
// store, and no program takes the store another has just made for a damaged one.
TEST(CliRegistry, TwentyImportsAtOnceIntoADamagedStore) {
    test::StoreSandbox sandbox;
    // These bytes lack the header of an SQLite database, so the store is damaged from the start.
    // The same text tells further on which file was set aside.
    test::WriteFile(sandbox.StoreFile(), std::string(8192, 'x'));
    std::vector<std::string> files;
    // Every file has a key and a value of its own, P0 with "0" up to P19 with "19", so that a lost
    // import can be told from the others.
    for (int i = 0; i < 20; ++i) {
        files.push_back(sandbox.Folder().File("in" + std::to_string(i) + ".reg"));
        test::WriteFile(files.back(),
                        "Windows Registry Editor Version 5.00\n\n[HKEY_CURRENT_USER\\Software\\Varnolt\\P" +
                            std::to_string(i) + "]\n\"n\"=\"" + std::to_string(i) + "\"\n");
    }
    std::vector<pid_t> children;
    // All programs are started before the first is waited for, so that their runs can overlap.
    for (const std::string& file : files) {
        pid_t pid = ::fork();
        // The child leaves by _exit when the program cannot be started, so that it does not run on
        // as a second copy of the tests. Its status 127 then fails the check below.
        if (pid == 0) {
            int null = ::open("/dev/null", O_WRONLY);
            ::dup2(null, STDERR_FILENO);
            ::execl(WIEDHAAK_CLI_PATH, WIEDHAAK_CLI_PATH, "--import-registry", file.c_str(), nullptr);
            ::_exit(127);
        }
        children.push_back(pid);
    }
    for (pid_t child : children) {
        int status = 0;
        ::waitpid(child, &status, 0);
        // A child ended by a signal fails as well, since it has no exit status.
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
    }
    int setAside = 0;
    for (const auto& entry : std::filesystem::directory_iterator(sandbox.Folder().Path())) {
        std::string name = entry.path().filename().string();
        // SQLite keeps its rollback journal beside the database under a name with -journal; such a
        // file is not a store and is not counted.
        if (name.find(".corrupt-") != std::string::npos && name.find("-journal") == std::string::npos) {
            ++setAside;
            // A fresh store moved aside by mistake would have other contents than the damaged one.
            EXPECT_EQ(test::ReadFile(entry.path().string()), std::string(8192, 'x'));
        }
    }
    // None would mean that the damaged store was not kept, and two that a second program moved a
    // store as well.
    EXPECT_EQ(setAside, 1);
    auto exported = RunCli({"--export-registry", "Software\\Varnolt"});
    EXPECT_EQ(exported.exitCode, 0) << exported.err;
    for (int i = 0; i < 20; ++i) {
        // The bracket after the number keeps P1 from being found in P10 to P19.
        EXPECT_NE(exported.out.find("\\P" + std::to_string(i) + "]\n\"n\"=\"" + std::to_string(i) + "\"\n"),
                  std::string::npos)
            << i;
    }
}

// A store that cannot be used is named with its file and the reason, by the export and by the import,
// instead of passing for an empty store or a missing key.
TEST(CliRegistry, UnusableStoreIsReportedWithItsFileAndReason) {
    test::StoreSandbox sandbox;
    const std::string good = sandbox.Folder().File("good.reg");
    test::WriteFile(good, kRegistryFile);
    const std::string folder = sandbox.Folder().File("map.sqlite");
    std::filesystem::create_directory(folder);
    const std::string fifo = sandbox.Folder().File("pijp.sqlite");
    // Opening a pipe for reading waits until a writer comes, and none does here, so the run has to
    // see what kind of file it is before it opens it that way.
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    const std::string garbage = sandbox.Folder().File("rommel.sqlite");
    test::WriteFile(garbage, std::string(4096, 'x'));
    struct Case {
        std::string store;
        std::string named;
        std::string reason;
    };
    // The third store is an SQLite URI, and its message must hold the path inside it. With mode=ro
    // the damaged file is reported and stays in place, where the damaged store of the test above
    // is moved aside.
    for (const Case& c :
         {Case{folder, folder, "is een map"}, Case{fifo, fifo, "is geen gewoon bestand"},
          Case{"file:" + garbage + "?mode=ro", garbage, "beschadigd of geen instellingenbestand"}}) {
        sandbox.UseStore(c.store);
        // The first list names its type because the type of the whole is deduced from it; the bare
        // braces after it are converted to the same.
        for (const std::vector<std::string>& args : {std::vector<std::string>{"--export-registry"},
                                                     {"--export-registry", "Software\\Varnolt"},
                                                     {"--import-registry", good}}) {
            auto run = RunCli(args);
            EXPECT_EQ(run.exitCode, 1) << c.store << " " << args[0] << ": " << run.err;
            EXPECT_NE(run.err.find(c.named), std::string::npos) << run.err;
            EXPECT_NE(run.err.find(c.reason), std::string::npos) << run.err;
            EXPECT_EQ(run.out, "");
        }
    }
    EXPECT_EQ(test::ReadFile(garbage), std::string(4096, 'x'));
}

// A store another program keeps locked: the import waits for it, and says so when it stays locked.
TEST(CliRegistry, LockedStoreIsReportedAsInUse) {
    test::StoreSandbox sandbox;
    const std::string file = sandbox.Folder().File("in.reg");
    test::WriteFile(file, kRegistryFile);
    // The first import makes a sound store, so that the lock is the only thing in the way of the
    // second.
    ASSERT_EQ(RunCli({"--import-registry", file}).exitCode, 0);
    sqlite3* other = nullptr;
    ASSERT_EQ(sqlite3_open(sandbox.StoreFile().c_str(), &other), SQLITE_OK);
    // An exclusive transaction takes its lock at once, without waiting for a first write. It has
    // to stay open until the run is over, so the rollback comes after the run.
    ASSERT_EQ(sqlite3_exec(other, "BEGIN EXCLUSIVE", nullptr, nullptr, nullptr), SQLITE_OK);
    auto run = RunCli({"--import-registry", file});
    sqlite3_exec(other, "ROLLBACK", nullptr, nullptr, nullptr);
    sqlite3_close(other);
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_NE(run.err.find(sandbox.StoreFile() + ": in gebruik door een ander programma"), std::string::npos)
        << run.err;
}

}  // namespace
}  // namespace wiedhaak
