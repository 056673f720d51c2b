// SPDX-License-Identifier: GPL-3.0-or-later
#include "RecordRules.h"
#include "RuleCases.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace wiedhaak {
namespace {

using namespace test;

// Checks what remains of living people, and of those who died recently, in the forms LivingForm
// offers. LivingAs builds the rules for a form and DeathsWithin puts a span of years on top, so
// both groups get the same treatment. One family is the input for the forms, and Kept builds the
// expected lines around what differs per person; a second family serves the span of years. Two
// further tests run PlanAndRun on a text of their own, one for the ANSEL character set and one for
// consent.
RecordRules LivingAs(LivingForm form, std::string name = "Levend") {
    RecordRules rules = Living();
    rules.livingAs = form;
    rules.livingName = std::move(name);
    return rules;
}

// What stays of a person the living rule takes, in each form: a living couple (I2, I3) with a dead parent
// (I1) and a living child (I4) with notes, a source, an address, a medium and a _UID. The families keep their
// links only; the records only the living used go.
class LivingForms : public RuleRuns {};
TEST_P(LivingForms, KeepWhatTheFormSays) {
    Check();
}

// The births in 1960, 1962 and 1990 are too recent to make @I2@, @I3@ and @I4@ count as dead,
// while @I1@ has a death recorded. @I4@ has two names, the first with a source and a note below
// it, to show which parts of a name a form lets through. The list must stand above kFormCases,
// which copies it at start-up.
const std::vector<std::string> kFamily = {"0 HEAD",
                                          "1 CHAR ANSI",
                                          "0 @I1@ INDI",
                                          "1 NAME Oud /Bos/",
                                          "1 DEAT Y",
                                          "1 FAMS @F1@",
                                          "0 @I2@ INDI",
                                          "1 NAME Piet /Bos/",
                                          "1 SEX M",
                                          "1 BIRT",
                                          "2 DATE 1960",
                                          "1 FAMC @F1@",
                                          "1 FAMS @F2@",
                                          "0 @I3@ INDI",
                                          "1 NAME Ans /de Vri\xEBs/",
                                          "1 SEX F",
                                          "1 BIRT",
                                          "2 DATE 1962",
                                          "1 FAMS @F2@",
                                          "0 @I4@ INDI",
                                          "1 NAME Kees Jan /Bos/",
                                          "2 GIVN Kees Jan",
                                          "2 SURN Bos",
                                          "2 SOUR @S1@",
                                          "3 PAGE 2",
                                          "2 NOTE roepnaam",
                                          "1 NAME Keesje /Bos/",
                                          "2 TYPE aka",
                                          "1 SEX M",
                                          "1 BIRT",
                                          "2 DATE 1990",
                                          "2 PLAC Urk",
                                          "1 ADDR Straat 1",
                                          "1 NOTE @N1@",
                                          "1 OBJE @O1@",
                                          "1 _UID AB12",
                                          "1 FAMC @F2@",
                                          "0 @F1@ FAM",
                                          "1 HUSB @I1@",
                                          "1 CHIL @I2@",
                                          "0 @F2@ FAM",
                                          "1 HUSB @I2@",
                                          "1 WIFE @I3@",
                                          "1 CHIL @I4@",
                                          "1 MARR",
                                          "2 DATE 1985",
                                          "0 @S1@ SOUR",
                                          "1 TITL Doop",
                                          "0 @N1@ NOTE over Kees",
                                          "0 @O1@ OBJE",
                                          "1 FILE kees.jpg",
                                          "0 TRLR"};

// The family with the lines of the three living people as a form keeps them.
std::vector<std::string> Kept(std::vector<std::string> piet, std::vector<std::string> ans,
                              std::vector<std::string> kees) {
    // @I1@ keeps its FAMS line here because @I2@ remains as a record, so @F1@ still has two
    // members.
    std::vector<std::string> kept = {"0 HEAD",   "1 CHAR ANSI", "0 @I1@ INDI", "1 NAME Oud /Bos/",
                                     "1 DEAT Y", "1 FAMS @F1@", "0 @I2@ INDI"};
    kept.insert(kept.end(), piet.begin(), piet.end());
    // The family links come after the person's own lines. With an empty list an INDI is left with
    // just these links, which is the placeholder form.
    kept.insert(kept.end(), {"1 FAMC @F1@", "1 FAMS @F2@", "0 @I3@ INDI"});
    kept.insert(kept.end(), ans.begin(), ans.end());
    kept.insert(kept.end(), {"1 FAMS @F2@", "0 @I4@ INDI"});
    kept.insert(kept.end(), kees.begin(), kees.end());
    // @F2@ is without its MARR, since the people in it were cut down. @S1@, @N1@ and @O1@ are
    // absent because nothing that stays points to them.
    kept.insert(kept.end(), {"1 FAMC @F2@", "0 @F1@ FAM", "1 HUSB @I1@", "1 CHIL @I2@", "0 @F2@ FAM",
                             "1 HUSB @I2@", "1 WIFE @I3@", "1 CHIL @I4@", "0 TRLR"});
    return kept;
}

// Removed outright, @I2@ leaves @F1@ with @I1@ alone, so that family goes and @I1@ loses its FAMS
// line. A made name replaces both names of @I4@ with one NAME line, with empty slashes or with the
// surname between them. The Name form keeps both names with their GIVN, SURN and TYPE, but not the
// SOUR and NOTE below the first. SEX stays in each form that writes a name.
const RuleCase kFormCases[] = {
    {"weg",
     LivingAs(LivingForm::Removed),
     {},
     kFamily,
     {"0 HEAD", "1 CHAR ANSI", "0 @I1@ INDI", "1 NAME Oud /Bos/", "1 DEAT Y", "0 TRLR"}},
    {"plaatshouder", LivingAs(LivingForm::Placeholder), {}, kFamily, Kept({}, {}, {})},
    {"levend",
     LivingAs(LivingForm::Living),
     {},
     kFamily,
     Kept({"1 NAME Levend //", "1 SEX M"}, {"1 NAME Levend //", "1 SEX F"}, {"1 NAME Levend //", "1 SEX M"})},
    {"achternaam",
     LivingAs(LivingForm::Surname),
     {},
     kFamily,
     Kept({"1 NAME Levend /Bos/", "1 SEX M"}, {"1 NAME Levend /de Vri\xEBs/", "1 SEX F"},
          {"1 NAME Levend /Bos/", "1 SEX M"})},
    {"naam",
     LivingAs(LivingForm::Name),
     {},
     kFamily,
     Kept({"1 NAME Piet /Bos/", "1 SEX M"}, {"1 NAME Ans /de Vri\xEBs/", "1 SEX F"},
          {"1 NAME Kees Jan /Bos/", "2 GIVN Kees Jan", "2 SURN Bos", "1 NAME Keesje /Bos/", "2 TYPE aka",
           "1 SEX M"})},
    // A made name in the file's character set: Windows-1252 here.
    {"levend_named_prive",
     LivingAs(LivingForm::Living, "Priv\xC3\xA9"),
     {},
     kFamily,
     Kept({"1 NAME Priv\xE9 //", "1 SEX M"}, {"1 NAME Priv\xE9 //", "1 SEX F"},
          {"1 NAME Priv\xE9 //", "1 SEX M"})},
};
WIEDHAAK_RULE_CASES(LivingForms, kFormCases);

// In ANSEL the made name's é is written as its diacritic before the letter, the surname as the file has it
// (an 8-bit file: in UTF-16 the CHAR line tells nothing).
TEST(LivingFormsInAnsel, WriteTheMadeNameInAnsel) {
    // The made name is given in UTF-8 and has to come out in the character set of the CHAR line.
    // @I1@ is living by its birth in 1990 and linked to a dead parent, so @F1@ keeps two members
    // and both links.
    const PlannedRun run = PlanAndRun(
        LivingAs(LivingForm::Surname, "Priv\xC3\xA9"), {},
        "0 HEAD\n1 CHAR ANSEL\n0 @I1@ INDI\n1 NAME Ans /M\xE8uller/\n1 BIRT\n2 DATE 1990\n1 FAMC @F1@\n"
        "0 @I2@ INDI\n1 DEAT Y\n1 FAMS @F1@\n0 @F1@ FAM\n1 HUSB @I2@\n1 CHIL @I1@\n0 TRLR\n");
    // The literal is split after E2 because a hex escape swallows each hex digit that follows it,
    // and the e of the name is one. In the surname the u after E8 is not, so no split is needed
    // there. @I1@ had no SEX line and gets none. The input ends its lines with LF, the output with
    // CRLF.
    EXPECT_EQ(run.output,
              "0 HEAD\r\n1 CHAR ANSEL\r\n0 @I1@ INDI\r\n1 NAME Priv\xE2"
              "e /M\xE8uller/\r\n1 FAMC @F1@\r\n"
              "0 @I2@ INDI\r\n1 DEAT Y\r\n1 FAMS @F1@\r\n0 @F1@ FAM\r\n1 HUSB @I2@\r\n1 CHIL @I1@\r\n"
              "0 TRLR\r\n");
}

// The span comes on top of the living rule, which LivingAs has already switched on, so a person
// can go by either.
RecordRules DeathsWithin(int years, LivingForm form = LivingForm::Removed) {
    RecordRules rules = LivingAs(form);
    rules.diedWithin = years;
    return rules;
}

// Who died within --died-within years of this year (2026) goes as the living do: a death, burial or
// cremation dated from 2001 on with 25 years, not one of 2000, nor one without a year; in the form chosen.
class DiedWithin : public RuleRuns {};
TEST_P(DiedWithin, GoAsTheLivingDo) {
    Check();
}

// Each person stands for one situation: @I1@ died in 2001 and @I2@ in 2000, on either side of the
// boundary for 25 years. @I3@ has a dated burial and no DEAT, and @I4@ a DEAT Y whose year comes
// from the cremation, ABT 2020. @I5@ has a death with a place but no year, so no span can reach
// it.
const std::vector<std::string> kDeaths = {"0 HEAD",           "0 @I1@ INDI",
                                          "1 NAME Oma /Bos/", "1 SEX F",
                                          "1 DEAT",           "2 DATE 12 MAR 2001",
                                          "1 FAMS @F1@",      "0 @I2@ INDI",
                                          "1 NAME Opa /Bos/", "1 DEAT",
                                          "2 DATE 2000",      "1 FAMS @F1@",
                                          "0 @I3@ INDI",      "1 NAME Tante /Bos/",
                                          "1 BURI",           "2 PLAC Urk",
                                          "2 DATE 2019",      "0 @I4@ INDI",
                                          "1 NAME Oom /Bos/", "1 DEAT Y",
                                          "1 CREM",           "2 DATE ABT 2020",
                                          "0 @I5@ INDI",      "1 NAME Neef /Bos/",
                                          "1 DEAT",           "2 PLAC Urk",
                                          "1 FAMC @F1@",      "0 @F1@ FAM",
                                          "1 HUSB @I2@",      "1 WIFE @I1@",
                                          "1 CHIL @I5@",      "0 TRLR"};

// 2026 less 25 is 2001, and that year itself is still within, so @I1@ goes. Less 24 it is 2002 and
// @I1@ stays, which leaves @F1@ whole. When @I1@ goes, @F1@ still has @I2@ and @I5@ and keeps
// those two links. In the Living form @I1@ stays under the made name with SEX and FAMS but without
// its death, whereas @I3@ and @I4@, who are in no family, go altogether.
const RuleCase kDiedWithinCases[] = {
    {"from_the_year_on_not_before_it",
     DeathsWithin(25),
     {},
     kDeaths,
     {"0 HEAD", "0 @I2@ INDI", "1 NAME Opa /Bos/", "1 DEAT", "2 DATE 2000", "1 FAMS @F1@", "0 @I5@ INDI",
      "1 NAME Neef /Bos/", "1 DEAT", "2 PLAC Urk", "1 FAMC @F1@", "0 @F1@ FAM", "1 HUSB @I2@", "1 CHIL @I5@",
      "0 TRLR"}},
    {"one_year_less_takes_the_boundary_year_out",
     DeathsWithin(24),
     {},
     kDeaths,
     {"0 HEAD",           "0 @I1@ INDI",
      "1 NAME Oma /Bos/", "1 SEX F",
      "1 DEAT",           "2 DATE 12 MAR 2001",
      "1 FAMS @F1@",      "0 @I2@ INDI",
      "1 NAME Opa /Bos/", "1 DEAT",
      "2 DATE 2000",      "1 FAMS @F1@",
      "0 @I5@ INDI",      "1 NAME Neef /Bos/",
      "1 DEAT",           "2 PLAC Urk",
      "1 FAMC @F1@",      "0 @F1@ FAM",
      "1 HUSB @I2@",      "1 WIFE @I1@",
      "1 CHIL @I5@",      "0 TRLR"}},
    {"in_the_form_chosen",
     DeathsWithin(25, LivingForm::Living),
     {},
     kDeaths,
     {"0 HEAD",      "0 @I1@ INDI",       "1 NAME Levend //", "1 SEX F",     "1 FAMS @F1@",
      "0 @I2@ INDI", "1 NAME Opa /Bos/",  "1 DEAT",           "2 DATE 2000", "1 FAMS @F1@",
      "0 @I5@ INDI", "1 NAME Neef /Bos/", "1 DEAT",           "2 PLAC Urk",  "1 FAMC @F1@",
      "0 @F1@ FAM",  "1 HUSB @I2@",       "1 WIFE @I1@",      "1 CHIL @I5@", "0 TRLR"}},
};
WIEDHAAK_RULE_CASES(DiedWithin, kDiedWithinCases);

TEST(DiedWithinConsent, KeepsThemToo) {
    RecordRules rules = DeathsWithin(25);
    // A death in 2010 lies within the 25 years, so without this consent @I1@ would go. The text
    // comes out as it went in but for the line ends.
    rules.publicXrefs = {"@I1@"};
    const PlannedRun run = PlanAndRun(rules, {}, "0 HEAD\n0 @I1@ INDI\n1 DEAT\n2 DATE 2010\n0 TRLR\n");
    EXPECT_EQ(run.output, "0 HEAD\r\n0 @I1@ INDI\r\n1 DEAT\r\n2 DATE 2010\r\n0 TRLR\r\n");
}

}  // namespace
}  // namespace wiedhaak
