#include "CliRun.h"
#include "StoreSandbox.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

namespace wiedhaak {
namespace {

using test::RunCli;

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
    EXPECT_EQ(RunCli({"--export-registry", "Software\\Varnolt"}).out, kRegistryFile);
}

TEST(CliRegistry, ExportOfAMissingKeyFails) {
    test::StoreSandbox sandbox;
    auto run = RunCli({"--export-registry", "Software\\Nergens"});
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
    std::filesystem::resize_file(huge, (64u << 20) + 1);
    const std::string type = sandbox.Folder().File("type.reg");
    test::WriteFile(type, "Windows Registry Editor Version 5.00\n[HKCU\\Software\\Varnolt]\n"
                          "\"a\"=hex(ffffffffffffffffffff):00\n");
    const std::string root = sandbox.Folder().File("root.reg");
    test::WriteFile(root, "Windows Registry Editor Version 5.00\n\n[-HKEY_CURRENT_USER]\n");
    struct Case {
        std::string file;
        std::string message;
    };
    for (const Case& c : {Case{"/dev/zero", "groter dan 64 MB"}, Case{huge, "groter dan 64 MB"},
                          Case{type, "regel 3: onbekende soort waarde"},
                          Case{root, "regel 3: HKEY_CURRENT_USER zelf kan niet verwijderd worden"}}) {
        auto run = RunCli({"--import-registry", c.file});
        EXPECT_EQ(run.exitCode, 2) << c.file << ": " << run.err;
        EXPECT_NE(run.err.find(c.message), std::string::npos) << run.err;
    }
    EXPECT_EQ(RunCli({"--export-registry", "Software\\Varnolt"}).out, kRegistryFile);
}

}  // namespace
}  // namespace wiedhaak
