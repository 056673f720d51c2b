// SPDX-License-Identifier: GPL-3.0-or-later
#include "CliRun.h"
#include "TempDir.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <utility>
#include <vector>

namespace wiedhaak {
namespace {

using namespace test;

const std::string kMark = "\xEF\xBB\xBF";
const std::string kHeader = "verwijzing;soort;naam;regel;uitkomst;reden;grond\r\n";

// A person of each verdict and a record of each reason: I1 dead by a death, I2 living by a birth, I3 marked
// private, I4 with no date at all, I5 dead by a parent, I6 by an old birth, I7 by a burial, I8 living but
// public, I9 dead by a child (I10); F1 and F2 left with too few links, N1 used only by I2, S1 named.
const std::string kDecisions =
    "0 HEAD\n1 CHAR UTF-8\n0 @I1@ INDI\n1 NAME Oud /Lid/\n1 DEAT\n2 DATE 1900\n1 FAMS @F1@\n0 @I2@ INDI\n"
    "1 NAME Piet /Jansen/\n1 BIRT\n2 DATE 1990\n1 FAMC @F1@\n1 NOTE @N1@\n0 @I3@ INDI\n1 NAME Geheim /Lid/\n"
    "1 RESN confidential\n1 FAMS @F2@\n0 @I4@ INDI\n1 NAME Zonder /Datum/\n1 FAMS @F2@\n0 @I5@ INDI\n"
    "1 NAME Kind /Oud/\n1 FAMC @F3@\n0 @I6@ INDI\n1 NAME Vader /Oud/\n1 BIRT\n2 DATE 1801\n1 FAMS @F3@\n"
    "0 @I7@ INDI\n1 NAME Begraven /Man/\n1 BURI Y\n0 @I8@ INDI\n1 NAME Ik /Zelf/\n1 BIRT\n2 DATE 1985\n"
    "0 @I9@ INDI\n1 NAME Moeder /Oud/\n1 FAMS @F4@\n0 @I10@ INDI\n1 BIRT\n2 DATE 1880\n1 FAMC @F4@\n"
    "0 @F1@ FAM\n1 HUSB @I1@\n1 CHIL @I2@\n0 @F2@ FAM\n1 HUSB @I3@\n1 WIFE @I4@\n0 @F3@ FAM\n1 HUSB @I6@\n"
    "1 CHIL @I5@\n0 @F4@ FAM\n1 WIFE @I9@\n1 CHIL @I10@\n0 @N1@ NOTE Over Piet\n0 @S1@ SOUR\n"
    "1 TITL Doopboek; Leiden \"1850\"\n0 TRLR\n";

// What --living --report makes of a file: the run, the report and the output.
struct LivingReport {
    CliRun run;
    std::string report;
    std::string output;
};

LivingReport ReportOfLiving(const std::string& file) {
    TempDir dir;
    WriteFile(dir.File("in.ged"), file);
    CliRun run = RunCli({"--living", "--report", dir.File("r.csv"), dir.File("in.ged"), dir.File("uit.ged")});
    return {std::move(run), ReadFile(dir.File("r.csv")), ReadFile(dir.File("uit.ged"))};
}

TEST(CliReport, ARowPerDecisionWithItsReasonAndGround) {
    TempDir dir;
    WriteFile(dir.File("in.ged"), kDecisions);
    CliRun run = RunCli({"--living", "--private", "--record", "@S1@", "--public", "@I8@", "--report",
                         dir.File("r.csv"), dir.File("in.ged"), dir.File("uit.ged")});
    ASSERT_EQ(run.exitCode, 0) << run.err;
    EXPECT_EQ(
        ReadFile(dir.File("r.csv")),
        kMark + kHeader +
            "'@I1@;persoon;Oud Lid;3;blijft;overleden (a);overlijden vermeld\r\n"
            "'@I2@;persoon;Piet Jansen;8;weg;mogelijk levend;geboren 1990\r\n"
            "'@I3@;persoon;Geheim Lid;14;weg;als privé gemarkeerd;gemarkeerd met RESN\r\n"
            "'@I4@;persoon;Zonder Datum;18;weg;mogelijk levend;geen enkele datum\r\n"
            "'@I5@;persoon;Kind Oud;21;blijft;overleden (c);ouder @I6@ geboren 1801\r\n"
            "'@I6@;persoon;Vader Oud;24;blijft;overleden (b);geboren 1801\r\n"
            "'@I7@;persoon;Begraven Man;29;blijft;overleden (a);begrafenis vermeld\r\n"
            "'@I8@;persoon;Ik Zelf;32;blijft;toegestaan met --public;geboren 1985\r\n"
            "'@I9@;persoon;Moeder Oud;36;blijft;overleden (d);kind @I10@ geboren 1880\r\n"
            "'@I10@;persoon;;39;blijft;overleden (b);geboren 1880\r\n"
            "'@F1@;gezin;Oud Lid;43;weg;te weinig koppelingen over;minder dan twee koppelingen over\r\n"
            "'@F2@;gezin;Geheim Lid & Zonder Datum;46;weg;te weinig koppelingen over;"
            "minder dan twee koppelingen over\r\n"
            "'@N1@;notitie;Over Piet;55;weg;alleen gebruikt door wat wegging;"
            "geen regel die blijft verwijst ernaar\r\n"
            "'@S1@;bron;\"Doopboek; Leiden \"\"1850\"\"\";56;weg;genoemd met --record;met --record @S1@\r\n");

    // Placeholders, and families that keep their links.
    CliRun links = RunCli({"--living", "--private", "--keep-links", "--report", dir.File("r2.csv"),
                           dir.File("in.ged"), dir.File("uit2.ged")});
    ASSERT_EQ(links.exitCode, 0) << links.err;
    const std::string report = ReadFile(dir.File("r2.csv"));
    for (const char* row : {
             "'@I2@;persoon;Piet Jansen;8;plaatshouder;mogelijk levend;geboren 1990\r\n",
             "'@I3@;persoon;Geheim Lid;14;plaatshouder;als privé gemarkeerd;gemarkeerd met RESN\r\n",
             "'@F1@;gezin;Oud Lid;43;alleen koppelingen;een lid ging weg;lid @I2@ mogelijk levend\r\n",
         }) {
        EXPECT_NE(report.find(row), std::string::npos) << row << report;
    }
}

// With the whole tree, the undated whom dated relatives prove long dead stay, and the report says the way:
// the ancestors in a row each named, every later relative from the one before it, a long way cut short; the
// summary counts them apart.
TEST(CliReport, TheWholeTreeSaysItsWay) {
    // I1 born 1500; I2 its child, I3 and I4 its grandchildren; I5 a child of I4 with a partner I6, whose
    // child is I7; A0 born 700 with a line of 15 undated generations below it; U1 without anyone.
    std::string file =
        "0 HEAD\n1 CHAR UTF-8\n0 @I1@ INDI\n1 BIRT\n2 DATE 1500\n1 FAMS @F1@\n0 @I2@ INDI\n1 FAMC @F1@\n"
        "1 FAMS @F2@\n0 @I3@ INDI\n1 FAMC @F2@\n0 @I4@ INDI\n1 FAMC @F2@\n1 FAMS @F3@\n0 @I5@ INDI\n"
        "1 FAMC @F3@\n1 FAMS @F4@\n0 @I6@ INDI\n1 FAMS @F4@\n1 FAMS @F5@\n0 @I7@ INDI\n1 FAMC @F5@\n"
        "0 @F1@ FAM\n1 HUSB @I1@\n1 CHIL @I2@\n0 @F2@ FAM\n1 HUSB @I2@\n1 CHIL @I3@\n1 CHIL @I4@\n"
        "0 @F3@ FAM\n1 HUSB @I4@\n1 CHIL @I5@\n0 @F4@ FAM\n1 HUSB @I5@\n1 WIFE @I6@\n"
        "0 @F5@ FAM\n1 WIFE @I6@\n1 CHIL @I7@\n0 @U1@ INDI\n1 NAME Niemand\n"
        "0 @A0@ INDI\n1 BIRT\n2 DATE 700\n1 FAMS @L1@\n";
    for (int k = 1; k <= 15; ++k) {
        const std::string self = std::to_string(k);
        file += "0 @A" + self + "@ INDI\n1 FAMC @L" + self + "@\n1 FAMS @L" + std::to_string(k + 1) +
                "@\n0 @L" + self + "@ FAM\n1 HUSB @A" + std::to_string(k - 1) + "@\n1 CHIL @A" + self + "@\n";
    }
    file += "0 TRLR\n";
    TempDir dir;
    WriteFile(dir.File("in.ged"), file);
    CliRun run = RunCli(
        {"--living", "--whole-tree", "--report", dir.File("r.csv"), dir.File("in.ged"), dir.File("uit.ged")});
    ASSERT_EQ(run.exitCode, 0) << run.err;
    const std::string report = ReadFile(dir.File("r.csv"));
    // The outcome, reason and ground of a person's row.
    auto row = [&](const std::string& xref) {
        const std::size_t begin = report.find("'" + xref + ";persoon;");
        if (begin == std::string::npos) {
            return std::string();
        }
        std::size_t at = begin;
        for (int field = 0; field < 4; ++field) {
            at = report.find(';', at) + 1;
        }
        return report.substr(at, report.find("\r\n", begin) - at);
    };
    const std::pair<const char*, const char*> rows[] = {
        {"@I2@", "blijft;overleden (c);ouder @I1@ geboren 1500"},
        {"@I3@", "blijft;overleden (e);via ouder @I2@ en grootouder @I1@ geboren 1500"},
        {"@I4@", "blijft;overleden (e);via ouder @I2@ en grootouder @I1@ geboren 1500"},
        {"@I5@", "blijft;overleden (e);via ouder @I4@, grootouder @I2@ en overgrootouder @I1@ geboren 1500"},
        {"@I6@", "blijft;overleden (e);via partner @I5@ en diens overgrootouder @I1@ geboren 1500"},
        {"@I7@",
         "blijft;overleden (e);via ouder @I6@, diens partner @I5@ en diens overgrootouder @I1@ geboren 1500"},
        {"@A2@", "blijft;overleden (e);via ouder @A1@ en grootouder @A0@ geboren 700"},
        {"@A15@",
         "blijft;overleden (e);via ouder @A14@, grootouder @A13@, overgrootouder @A12@ en verder verwant "
         "@A0@ geboren 700"},
        {"@U1@", "weg;mogelijk levend;geen enkele datum"},
    };
    for (const auto& [xref, expected] : rows) {
        EXPECT_EQ(row(xref), expected) << xref << "\n" << report;
    }
    EXPECT_NE(run.err.find(", 19 door verwanten verder in de boom (e); als levend verwijderd: 0 met een recente "
                           "geboortedatum, 0 met alleen recente data, 1 zonder enige datum"),
              std::string::npos)
        << run.err;
    // Without the option the summary is as it was.
    CliRun plain = RunCli({"--living", dir.File("in.ged"), dir.File("uit2.ged")});
    EXPECT_EQ(plain.err.find("(e)"), std::string::npos) << plain.err;
}

// A shared note of GEDCOM 7 (SNOTE) is a note in the summary as in the report.
TEST(CliReport, KindsAreNamedAlikeInReportAndSummary) {
    TempDir dir;
    WriteFile(dir.File("in.ged"), "0 HEAD\n0 @I1@ INDI\n1 BIRT\n2 DATE 1990\n1 SNOTE @N1@\n"
                                  "0 @N1@ SNOTE Over Piet\n0 TRLR\n");
    CliRun run = RunCli({"--living", "--report", dir.File("r.csv"), dir.File("in.ged"), dir.File("uit.ged")});
    ASSERT_EQ(run.exitCode, 0) << run.err;
    EXPECT_NE(ReadFile(dir.File("r.csv")).find("'@N1@;notitie;Over Piet;6;weg;"), std::string::npos);
    EXPECT_NE(run.err.find("records verwijderd: 2 (1 persoon, 1 notitie);"), std::string::npos) << run.err;
}

// Grandparents G1 and G2 (F1) with sons P1 (born 1950) and U1 (born 1940, citing S1), and X1 of no family.
const std::string kGrandparents =
    "0 HEAD\n1 CHAR UTF-8\n0 @G1@ INDI\n1 NAME Gerrit /Bos/\n1 DEAT Y\n1 FAMS @F1@\n0 @G2@ INDI\n"
    "1 NAME Grietje /Smit/\n1 DEAT Y\n1 FAMS @F1@\n0 @P1@ INDI\n1 NAME Piet /Bos/\n1 BIRT\n2 DATE 1950\n"
    "1 FAMC @F1@\n0 @U1@ INDI\n1 NAME Udo /Bos/\n1 BIRT\n2 DATE 1940\n2 SOUR @S1@\n1 FAMC @F1@\n"
    "0 @X1@ INDI\n1 NAME Xander /Vos/\n1 DEAT Y\n0 @F1@ FAM\n1 HUSB @G1@\n1 WIFE @G2@\n1 CHIL @P1@\n"
    "1 CHIL @U1@\n1 MARR\n2 DATE 1935\n0 @S1@ SOUR\n1 TITL doopboek\n0 TRLR\n";

// A branch keeps its people and what they need; the report says who left it, and what else went with them.
TEST(CliReport, ABranchAndWhoLeftIt) {
    TempDir dir;
    WriteFile(dir.File("in.ged"), kGrandparents);
    CliRun run = RunCli({"--ancestors", "@P1@", "--report", dir.File("r.csv"), dir.File("in.ged"),
                         dir.File("uit.ged")});
    ASSERT_EQ(run.exitCode, 0) << run.err;
    EXPECT_EQ(ReadFile(dir.File("uit.ged")),
              "0 HEAD\r\n1 CHAR UTF-8\r\n0 @G1@ INDI\r\n1 NAME Gerrit /Bos/\r\n1 DEAT Y\r\n1 FAMS @F1@\r\n"
              "0 @G2@ INDI\r\n1 NAME Grietje /Smit/\r\n1 DEAT Y\r\n1 FAMS @F1@\r\n0 @P1@ INDI\r\n"
              "1 NAME Piet /Bos/\r\n1 BIRT\r\n2 DATE 1950\r\n1 FAMC @F1@\r\n0 @F1@ FAM\r\n1 HUSB @G1@\r\n"
              "1 WIFE @G2@\r\n1 CHIL @P1@\r\n1 MARR\r\n2 DATE 1935\r\n0 TRLR\r\n");
    EXPECT_EQ(ReadFile(dir.File("r.csv")),
              kMark + kHeader +
                  "'@U1@;persoon;Udo Bos;16;weg;buiten de tak;buiten de voorouders van @P1@\r\n"
                  "'@X1@;persoon;Xander Vos;22;weg;buiten de tak;buiten de voorouders van @P1@\r\n"
                  "'@S1@;bron;doopboek;32;weg;alleen gebruikt door wat wegging;"
                  "geen regel die blijft verwijst ernaar\r\n");
    EXPECT_NE(run.err.find("waarom: buiten de tak: 2 personen; alleen gebruikt door wat wegging: 1 bron"),
              std::string::npos)
        << run.err;

    // The living rule acts inside the branch: its sons may be living, and their parents' family keeps its
    // links only; X1, outside, goes for that.
    CliRun living = RunCli({"--descendants", "@G1@", "--generations", "1", "--living", "--report",
                            dir.File("r2.csv"), dir.File("in.ged"), dir.File("uit2.ged")});
    ASSERT_EQ(living.exitCode, 0) << living.err;
    const std::string report = ReadFile(dir.File("r2.csv"));
    for (const char* row : {"'@P1@;persoon;Piet Bos;11;weg;mogelijk levend;geboren 1950\r\n",
                            "'@X1@;persoon;Xander Vos;22;weg;buiten de tak;"
                            "buiten de nakomelingen van @G1@ (1 generatie)\r\n",
                            "'@F1@;gezin;Gerrit Bos & Grietje Smit;25;alleen koppelingen;een lid ging weg;"
                            "lid @P1@ mogelijk levend\r\n"}) {
        EXPECT_NE(report.find(row), std::string::npos) << row << report;
    }
    EXPECT_NE(living.err.find("als levend verwijderd: 2 met een recente geboortedatum"), std::string::npos)
        << living.err;
}

TEST(CliReport, NamesOfEveryEncodingInUtf8) {
    struct Case {
        const char* name;
        std::string file;
    };
    const std::string person = "0 @I1@ INDI\n1 NAME ";
    const std::string born = "\n1 BIRT\n2 DATE 1990\n0 TRLR\n";
    std::u16string utf16 =
        u"\uFEFF0 HEAD\n1 CHAR UNICODE\n0 @I1@ INDI\n1 NAME Jos\u00E9 /M\u00FCller/\n1 BIRT\n"
        u"2 DATE 1990\n0 TRLR\n";
    std::string utf16Bytes;
    for (const char16_t unit : utf16) {
        utf16Bytes.push_back(static_cast<char>(unit & 0xFF));
        utf16Bytes.push_back(static_cast<char>(unit >> 8));
    }
    const Case cases[] = {
        {"ANSEL", "0 HEAD\n1 CHAR ANSEL\n" + person +
                      "Jos\xE2"
                      "e /M\xE8uller/" +
                      born},
        {"ANSI", "0 HEAD\n1 CHAR ANSI\n" + person + "Jos\xE9 /M\xFCller/" + born},
        {"UTF-8", "0 HEAD\n1 CHAR UTF-8\n" + person + "Jos\xC3\xA9 /M\xC3\xBCller/" + born},
        // The byte-order mark tells more than a CHAR line that says otherwise.
        {"UTF-8 mark",
         "\xEF\xBB\xBF"
         "0 HEAD\n1 CHAR ANSEL\n" +
             person + "Jos\xC3\xA9 /M\xC3\xBCller/" + born},
        {"UTF-16", utf16Bytes},
    };
    for (const Case& c : cases) {
        const LivingReport made = ReportOfLiving(c.file);
        ASSERT_EQ(made.run.exitCode, 0) << c.name << made.run.err;
        EXPECT_EQ(made.report,
                  kMark + kHeader +
                      "'@I1@;persoon;Jos\xC3\xA9 M\xC3\xBCller;3;weg;mogelijk levend;geboren 1990\r\n")
            << c.name;
    }
}

// ASCII text as UTF-16 with its byte-order mark, in either byte order.
std::string Utf16Of(const std::string& text, bool bigEndian) {
    std::string bytes = bigEndian ? "\xFE\xFF" : "\xFF\xFE";
    for (const char c : text) {
        bytes += bigEndian ? std::string{'\0', c} : std::string{c, '\0'};
    }
    return bytes;
}

// The lines that stay and name someone who went, by their numbers in the input: in every break style and in
// UTF-16, with lines left out before them.
TEST(CliReport, KeptLinesThatNameSomeoneWhoWent) {
    const std::string lines =
        "0 HEAD\n0 @I1@ INDI\n1 NAME Piet /Jansen/\n1 BIRT\n2 DATE 1990\n0 @I2@ INDI\n1 NAME Jan /Jansen/\n"
        "1 DEAT Y\n1 NOTE Vader van PIET  jansen, die nog leeft.\n2 CONT Pieter Jansen is een ander.\n"
        "0 @I3@ INDI\n1 NAME Piet /Jansen/\n1 DEAT Y\n0 @N1@ NOTE Zie ook piet jansen en Piet Jansens\n0 "
        "TRLR\n";
    auto breaks = [&](const char* lineBreak) {
        std::string text;
        for (const char c : lines) {
            text += c == '\n' ? std::string(lineBreak) : std::string(1, c);
        }
        return text;
    };
    struct Case {
        const char* name;
        std::string file;
    };
    const Case cases[] = {
        {"LF", lines},
        {"CR LF", breaks("\r\n")},
        {"CR", breaks("\r")},
        {"UTF-16LE", Utf16Of(lines, false)},
        {"UTF-16BE", Utf16Of(breaks("\r\n"), true)},
    };
    for (const Case& c : cases) {
        const LivingReport made = ReportOfLiving(c.file);
        const CliRun& run = made.run;
        ASSERT_EQ(run.exitCode, 0) << c.name << run.err;
        // The name of I3, who stays and is called the same, is its own.
        const std::string& report = made.report;
        EXPECT_NE(
            report.find("'@I2@;persoon;PIET jansen;9;genoemd in tekst;;naam van @I1@ (mogelijk levend)\r\n"
                        "'@N1@;notitie;piet jansen;14;genoemd in tekst;;naam van @I1@ (mogelijk levend)\r\n"),
            std::string::npos)
            << c.name << report;
        EXPECT_EQ(report.find(";12;genoemd"), std::string::npos) << c.name << report;
        EXPECT_NE(run.err.find("let op: 2 regels die blijven noemen iemand die wegging; zie --report"),
                  std::string::npos)
            << c.name << run.err;
    }
}

// E-mail addresses and telephone numbers in the lines that stay are rows of their own, removed from nothing:
// a line of each, a line of both beside a name of someone who went (names, addresses, numbers), an address
// split over a CONC line, and none of what an archive or the program that wrote the file says of itself.
// With --no-contact the submitter's and the individual's own contact lines are gone, and their rows with
// them. In UTF-16 too.
TEST(CliReport, AddressesAndNumbersInKeptTextAreFoundNotRemoved) {
    const std::string file =
        "0 HEAD\n1 SOUR PRG\n2 CORP Maker\n3 PHON +31 20 1234567\n3 EMAIL info@@maker.com\n1 SUBM @U1@\n"
        "1 NOTE Gemaakt door piet@@example.nl\n0 @U1@ SUBM\n1 NAME Piet\n1 EMAIL piet@@example.nl\n"
        "1 PHON 06-12345678\n0 @I1@ INDI\n1 NAME Kees /Levend/\n1 BIRT\n2 DATE 2001\n0 @I2@ INDI\n"
        "1 NAME Jan /Jansen/\n1 DEAT Y\n1 NOTE bel 020 - 123 45 67 of Kees Levend: 06-12345678, kees@@\n"
        "2 CONC example.nl\n2 CONT geboren 06-12-1890 12 uur, akte 1890-0612\n0 @R1@ REPO\n1 NAME Archief\n"
        "1 PHON 023-5123456\n1 EMAIL info@@archief.nl\n0 TRLR\n";
    const std::string common =
        ";HEAD;piet@example.nl;7;genoemd in tekst;;e-mailadres\r\n";
    const std::string own =
        "'@U1@;inzender;piet@example.nl;10;genoemd in tekst;;e-mailadres\r\n"
        "'@U1@;inzender;06-12345678;11;genoemd in tekst;;telefoonnummer\r\n";
    const std::string note =
        "'@I2@;persoon;Kees Levend;19;genoemd in tekst;;naam van @I1@ (mogelijk levend)\r\n"
        "'@I2@;persoon;kees@example.nl;19;genoemd in tekst;;e-mailadres\r\n"
        "'@I2@;persoon;020 - 123 45 67, 06-12345678;19;genoemd in tekst;;telefoonnummer\r\n";
    struct Case {
        const char* name;
        std::string file;
        bool noContact;
        std::string rows;  // after the decisions
        const char* emails;
        const char* phones;
    };
    const Case cases[] = {
        {"kept", file, false, common + own + note, "3 regels die blijven noemen een e-mailadres",
         "2 regels die blijven noemen een telefoonnummer"},
        {"--no-contact", file, true, common + note, "2 regels die blijven noemen een e-mailadres",
         "1 regel die blijft noemt een telefoonnummer"},
        {"UTF-16", Utf16Of(file, false), false, common + own + note, "3 regels die blijven noemen een e-mailadres",
         "2 regels die blijven noemen een telefoonnummer"},
    };
    for (const Case& c : cases) {
        TempDir dir;
        WriteFile(dir.File("in.ged"), c.file);
        std::vector<std::string> args = {"--living", "--report", dir.File("r.csv"), dir.File("in.ged"),
                                         dir.File("uit.ged")};
        if (c.noContact) {
            args.insert(args.begin(), "--no-contact");
        }
        const CliRun run = RunCli(args);
        ASSERT_EQ(run.exitCode, 0) << c.name << run.err;
        const std::string report = ReadFile(dir.File("r.csv"));
        const std::size_t rows = report.find("\r\n;HEAD;");
        ASSERT_NE(rows, std::string::npos) << c.name << report;
        EXPECT_EQ(report.substr(rows + 2), c.rows) << c.name;
        EXPECT_NE(run.err.find(std::string("let op: ") + c.emails + "; zie --report"), std::string::npos)
            << c.name << run.err;
        EXPECT_NE(run.err.find(std::string("let op: ") + c.phones + "; zie --report"), std::string::npos)
            << c.name << run.err;
        // Found, not removed: the note keeps its numbers.
        const std::string output = ReadFile(dir.File("uit.ged"));
        EXPECT_NE(output.find(c.name == std::string("UTF-16") ? Utf16Of("06-12345678, kees@@", false).substr(2)
                                                             : "06-12345678, kees@@"),
                  std::string::npos)
            << c.name;
    }
}

// Enough names in text to fill many of the blocks the run hands to the search: each mention keeps its record.
TEST(CliReport, EveryMentionKeepsItsRecord) {
    constexpr int kPeople = 20000;
    std::string file;
    for (int i = 1; i <= kPeople; ++i) {
        file += "0 @L" + std::to_string(i) + "@ INDI\n1 NAME Piet" + std::to_string(i) +
                " /Levend/\n1 BIRT\n2 DATE 1990\n";
    }
    for (int i = 1; i <= kPeople; ++i) {
        file += "0 @D" + std::to_string(i) + "@ INDI\n1 DEAT Y\n1 NOTE vader van Piet" +
                std::to_string(kPeople + 1 - i) + " Levend, die nog leeft, en van niemand anders hier\n";
    }
    const LivingReport made = ReportOfLiving(file);
    ASSERT_EQ(made.run.exitCode, 0) << made.run.err;
    const std::string& report = made.report;
    int mentions = 0;
    for (std::size_t at = report.find("genoemd in tekst"); at != std::string::npos;
         at = report.find("genoemd in tekst", at + 1)) {
        ++mentions;
    }
    EXPECT_EQ(mentions, kPeople);
    EXPECT_EQ(report.find("\n;"), std::string::npos) << "a row without its record";
    // The last dead person names the first living one, on line 4 * kPeople + 3 * kPeople.
    EXPECT_NE(report.find("'@D" + std::to_string(kPeople) + "@;persoon;Piet1 Levend;" +
                          std::to_string(7 * kPeople) + ";genoemd in tekst;;naam van @L1@ (mogelijk levend)"),
              std::string::npos);
}

// A name is found in the text as the file means it: a value with its CONC lines joined without a break and
// its CONT lines with one, at any level and in a record's own text; and surname first, after a comma. The
// row names the line where the name begins. In every break style and in UTF-16.
TEST(CliReport, NamesSplitOverLinesOrSurnameFirstAreFound) {
    const std::string living = "0 HEAD\n0 @I1@ INDI\n1 NAME Kees /Levend/\n1 BIRT\n2 DATE 2001\n";
    struct Case {
        const char* name;
        std::string kept;      // after the living person, with LF
        std::string row;       // expected, without its end; empty: no row
    };
    const Case cases[] = {
        {"split_by_conc", "0 @I2@ INDI\n1 DEAT Y\n1 NOTE Zijn kleinzoon is Kees Le\n2 CONC vend uit Leiden\n",
         "'@I2@;persoon;Kees Levend;8;genoemd in tekst;;naam van @I1@ (mogelijk levend)"},
        {"split_by_cont", "0 @I2@ INDI\n1 DEAT Y\n1 NOTE Zijn kleinzoon is Kees\n2 CONT Levend, uit Leiden\n",
         "'@I2@;persoon;Kees Levend;8;genoemd in tekst;;naam van @I1@ (mogelijk levend)"},
        {"conc_after_a_blank", "0 @I2@ INDI\n1 DEAT Y\n1 NOTE Kees \n2 CONC Levend\n",
         "'@I2@;persoon;Kees Levend;8;genoemd in tekst;;naam van @I1@ (mogelijk levend)"},
        {"in_a_note_record", "0 @N1@ NOTE over Kees\n1 CONT Levend\n",
         "'@N1@;notitie;Kees Levend;6;genoemd in tekst;;naam van @I1@ (mogelijk levend)"},
        {"begun_on_the_continued_line", "0 @I2@ INDI\n1 DEAT Y\n1 NOTE vader\n2 CONC  van Kees Levend\n",
         "'@I2@;persoon;Kees Levend;9;genoemd in tekst;;naam van @I1@ (mogelijk levend)"},
        {"surname_first", "0 @I2@ INDI\n1 DEAT Y\n1 NOTE zoon: Levend, Kees\n",
         "'@I2@;persoon;Levend, Kees;8;genoemd in tekst;;naam van @I1@ (mogelijk levend)"},
        // A CONC that does not follow the line it would go on is a text of its own.
        {"conc_after_another_line", "0 @I2@ INDI\n1 DEAT Y\n1 NOTE Kees\n1 SEX M\n2 CONC Levend\n", ""},
        {"names_apart_in_two_values", "0 @I2@ INDI\n1 DEAT Y\n1 NOTE Kees\n1 OCCU Levend\n", ""},
    };
    for (const Case& c : cases) {
        for (const bool wide : {false, true}) {
            std::string file = living + c.kept + "0 TRLR\n";
            if (wide) {
                file = Utf16Of(file, false);
            }
            const LivingReport made = ReportOfLiving(file);
            ASSERT_EQ(made.run.exitCode, 0) << c.name << made.run.err;
            const std::string& report = made.report;
            if (c.row.empty()) {
                EXPECT_EQ(report.find("genoemd in tekst"), std::string::npos) << c.name << "\n" << report;
                continue;
            }
            EXPECT_NE(report.find(c.row + "\r\n"), std::string::npos) << c.name << (wide ? " utf16" : "") << "\n"
                                                                   << report;
        }
    }
}

// A line of common words can hold a great many names of those who went: it is one row, with the first few
// names and a count of the rest, so that the report grows with the lines that stay, not with the names.
TEST(CliReport, ALineOfManyNamesIsOneRow) {
    std::string file = "0 HEAD\n";
    for (int i = 0; i < 50; ++i) {
        file += "0 @L" + std::to_string(i) + "@ INDI\n1 NAME de Jan\n1 BIRT\n2 DATE 2001\n";
    }
    std::string note = "1 NOTE";
    for (int i = 0; i < 200; ++i) {
        note += " de Jan";
    }
    file += "0 @D1@ INDI\n1 DEAT Y\n" + note + "\n" + note + "\n0 TRLR\n";
    const LivingReport made = ReportOfLiving(file);
    ASSERT_EQ(made.run.exitCode, 0) << made.run.err;
    int rows = 0;
    for (std::size_t at = made.report.find("genoemd in tekst"); at != std::string::npos;
         at = made.report.find("genoemd in tekst", at + 1)) {
        ++rows;
    }
    EXPECT_EQ(rows, 2) << made.report;
    const std::string owners = "naam van @L0@ (mogelijk levend), @L1@ (mogelijk levend), @L2@ (mogelijk levend) en "
                               "nog 47";
    EXPECT_NE(made.report.find("'@D1@;persoon;de Jan, de Jan, de Jan;204;genoemd in tekst;;\"" + owners +
                               "; de Jan: " + owners + "; de Jan: " + owners + "; en nog 197 namen\"\r\n"),
              std::string::npos)
        << made.report;
    EXPECT_NE(made.run.err.find("let op: 2 regels die blijven noemen iemand die wegging"), std::string::npos);
}

// Nothing is taken out for a name in text.
TEST(CliReport, NamesInTextRemoveNothing) {
    const LivingReport made =
        ReportOfLiving("0 @I1@ INDI\n1 NAME Piet /Jansen/\n1 BIRT\n2 DATE 1990\n0 @I2@ INDI\n1 DEAT Y\n"
                       "1 NOTE Vader van Piet Jansen.\n");
    ASSERT_EQ(made.run.exitCode, 0) << made.run.err;
    EXPECT_EQ(made.output, "0 @I2@ INDI\r\n1 DEAT Y\r\n1 NOTE Vader van Piet Jansen.\r\n");
}

TEST(CliReport, DryRunWritesTheReportAndNoOutput) {
    TempDir dir;
    WriteFile(dir.File("in.ged"), kDecisions);
    CliRun run = RunCli(
        {"--dry-run", "--living", "--report", dir.File("r.csv"), dir.File("in.ged"), dir.File("uit.ged")});
    ASSERT_EQ(run.exitCode, 0) << run.err;
    EXPECT_NE(ReadFile(dir.File("r.csv")).find("'@I2@;persoon;Piet Jansen;8;weg;"), std::string::npos);
    EXPECT_FALSE(std::filesystem::exists(dir.Path() / "uit.ged"));
}

// The rows are written beside the run: a report that cannot be written fails the run, which leaves no output.
TEST(CliReport, ReportThatCannotBeWrittenFailsTheRun) {
    if (!std::filesystem::exists("/dev/full")) {
        GTEST_SKIP() << "no /dev/full here";
    }
    TempDir dir;
    WriteFile(dir.File("in.ged"), kDecisions);
    CliRun run = RunCli({"--living", "--report", "/dev/full", dir.File("in.ged"), dir.File("uit.ged")});
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_NE(run.err.find("fout bij het schrijven van \"/dev/full\""), std::string::npos) << run.err;
    EXPECT_FALSE(std::filesystem::exists(dir.Path() / "uit.ged"));
}

TEST(CliReport, IsReplacedOnlyByACompleteRun) {
    TempDir dir;
    WriteFile(dir.File("in.ged"), kDecisions);
    WriteFile(dir.File("r.csv"), "oud");
    CliRun run = RunCli(
        {"--living", "--report", dir.File("r.csv"), dir.File("in.ged"), dir.File("ontbreekt/uit.ged")});
    EXPECT_EQ(run.exitCode, 1) << run.err;
    EXPECT_EQ(ReadFile(dir.File("r.csv")), "oud");
    std::size_t files = 0;
    for ([[maybe_unused]] const auto& entry : std::filesystem::directory_iterator(dir.Path())) {
        ++files;
    }
    EXPECT_EQ(files, 2u);  // in.ged and r.csv: no temporary file is left
}

}  // namespace
}  // namespace wiedhaak
