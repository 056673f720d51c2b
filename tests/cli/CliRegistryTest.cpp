#include "CliRun.h"
#include "StoreSandbox.h"

#include <gtest/gtest.h>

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

}  // namespace
}  // namespace wiedhaak
