// SPDX-License-Identifier: GPL-3.0-or-later
#include "RecordRules.h"
#include "RuleCases.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

namespace wiedhaak {
namespace {

using namespace test;

RecordRules WholeTree() {
    RecordRules rules = Living();
    rules.wholeTree = true;
    return rules;
}

// A small file: people, and families whose links both sides write (the family HUSB and CHIL, each member
// FAMS or FAMC), the records in the order made or the other way round.
class Tree {
public:
    Tree& Person(const std::string& xref, const std::string& lines = "") {
        records_.push_back({xref, "0 " + xref + " INDI\n" + lines});
        return *this;
    }
    Tree& Born(const std::string& xref, int year) {
        return Person(xref, "1 BIRT\n2 DATE " + std::to_string(year) + "\n");
    }
    Tree& Family(const std::string& xref, const std::vector<std::string>& partners,
                 const std::vector<std::string>& children, const std::string& lines = "") {
        std::string family = "0 " + xref + " FAM\n";
        for (const std::string& partner : partners) {
            family += "1 HUSB " + partner + "\n";
            Of(partner) += "1 FAMS " + xref + "\n";
        }
        for (const std::string& child : children) {
            family += "1 CHIL " + child + "\n";
            Of(child) += "1 FAMC " + xref + "\n";
        }
        records_.push_back({xref, family + lines});
        return *this;
    }
    std::string Text(bool lastFirst = false) const {
        std::string text;
        for (const auto& [xref, lines] : records_) {
            text = lastFirst ? lines + text : text + lines;
        }
        return text;
    }
    operator std::string() const { return Text(); }

private:
    std::string& Of(const std::string& xref) {
        for (auto& [known, lines] : records_) {
            if (known == xref) {
                return lines;
            }
        }
        throw std::logic_error("no " + xref + " yet");
    }
    std::vector<std::pair<std::string, std::string>> records_;
};

// A line of N generations below @G0@ (born in the year), each @Gk@ the only child of @Gk-1@, undated.
Tree Generations(int n, int year) {
    Tree tree;
    tree.Born("@G0@", year);
    for (int k = 1; k <= n; ++k) {
        tree.Person("@G" + std::to_string(k) + "@")
            .Family("@L" + std::to_string(k) + "@", {"@G" + std::to_string(k - 1) + "@"},
                    {"@G" + std::to_string(k) + "@"});
    }
    return tree;
}

// The same line with only its youngest, @GN@, dated.
Tree Ancestors(int n, int year) {
    Tree tree;
    tree.Person("@G0@");
    for (int k = 1; k <= n; ++k) {
        const std::string xref = "@G" + std::to_string(k) + "@";
        if (k == n) {
            tree.Born(xref, year);
        } else {
            tree.Person(xref);
        }
        tree.Family("@L" + std::to_string(k) + "@", {"@G" + std::to_string(k - 1) + "@"}, {xref});
    }
    return tree;
}

// A ring of three generations, each the parent of the next and @A@ (born 1990) the child of @C@, added to
// the tree; with more children of @C@'s family where told.
Tree Ring(Tree tree, const std::vector<std::string>& alsoChildren = {}) {
    std::vector<std::string> children = {"@A@"};
    children.insert(children.end(), alsoChildren.begin(), alsoChildren.end());
    return tree.Born("@A@", 1990)
        .Person("@B@")
        .Person("@C@")
        .Family("@F1@", {"@A@"}, {"@B@"})
        .Family("@F2@", {"@B@"}, {"@C@"})
        .Family("@F3@", {"@C@"}, children);
}

// @P@ undated, the sibling @S@ born in the year.
Tree Siblings(int year) {
    return Tree().Person("@P@").Born("@S@", year).Family("@F@", {}, {"@P@", "@S@"});
}

// @P@ and @Q@ partners, undated; @Q@'s parent @R@ born in the year.
Tree PartnersParent(int year) {
    return Tree()
        .Person("@P@")
        .Person("@Q@")
        .Born("@R@", year)
        .Family("@F@", {"@P@", "@Q@"}, {})
        .Family("@E@", {"@R@"}, {"@Q@"});
}

// @P@ with three undated generations below, and @C4@ below them born in the year.
Tree GreatGreatGrandchild(int year) {
    return Tree()
        .Person("@P@")
        .Person("@C1@")
        .Person("@C2@")
        .Person("@C3@")
        .Born("@C4@", year)
        .Family("@F1@", {"@P@"}, {"@C1@"})
        .Family("@F2@", {"@C1@"}, {"@C2@"})
        .Family("@F3@", {"@C2@"}, {"@C3@"})
        .Family("@F4@", {"@C3@"}, {"@C4@"});
}

// @P@'s child @C@, undated, married in the year.
Tree ChildsMarriage(int year) {
    return Tree()
        .Person("@P@")
        .Person("@C@")
        .Family("@F@", {"@P@"}, {"@C@"})
        .Family("@E@", {"@C@"}, {}, "1 MARR\n2 DATE " + std::to_string(year) + "\n");
}

struct TreeCase {
    const char* name;
    std::string gedcom;
    std::vector<std::string> asked;
    std::vector<std::string> removedByOneStep;  // plain --living
    std::vector<std::string> removedByTheTree;  // with the whole tree
};

class WholeTreeRule : public ::testing::TestWithParam<TreeCase> {};

TEST_P(WholeTreeRule, KeepsOnlyWhomTheDatedRelativesProveLongDead) {
    const TreeCase& c = GetParam();
    EXPECT_EQ(Removed(c.gedcom, Living(), c.asked), c.removedByOneStep) << "one step";
    EXPECT_EQ(Removed(c.gedcom, WholeTree(), c.asked), c.removedByTheTree) << "whole tree";
    // Read in batches of a few lines the verdicts are the same.
    EXPECT_EQ(Removed(c.gedcom, WholeTree(), c.asked, nullptr, 64), c.removedByTheTree) << "in batches";
}

// With 2026 and the longest life 120, dead by a latest birth up to 1906. Each relation alone, at the edge
// of its bound and a year past it.
const TreeCase kTreeCases[] = {
    // A sibling: born at most 45 years apart.
    {"sibling", Siblings(1861), {"@P@"}, {"@P@"}, {}},
    {"sibling_a_year_too_young", Siblings(1862), {"@P@"}, {"@P@"}, {"@P@"}},
    // A grandparent three steps away: a child born at most 80 years after a parent.
    {"great_grandparent", Generations(3, 1666), {"@G1@", "@G2@", "@G3@"}, {"@G2@", "@G3@"}, {}},
    {"great_grandparent_a_year_too_young",
     Generations(3, 1667),
     {"@G1@", "@G2@", "@G3@"},
     {"@G2@", "@G3@"},
     {"@G3@"}},
    // A chain of undated generations under a dated ancestor: each of them as far as the years go.
    {"chain_under_an_ancestor", Generations(10, 1000), {"@G1@", "@G9@", "@G10@"}, {"@G9@", "@G10@"}, {}},
    {"chain_ends_where_the_years_do",
     Generations(12, 1000),
     {"@G10@", "@G11@", "@G12@"},
     {"@G10@", "@G11@", "@G12@"},
     {"@G12@"}},
    // A partner's parent: partners born at most 60 years apart.
    {"partners_parent",
     PartnersParent(1766),
     {"@P@", "@Q@"},
     {"@P@"},
     {}},  // the partner is dead by the parent (c) already
    {"partners_parent_a_year_too_young", PartnersParent(1767), {"@P@", "@Q@"}, {"@P@"}, {"@P@"}},
    // A descendant four steps down: a parent born at least 10 years before a child.
    {"great_great_grandchild", GreatGreatGrandchild(1946), {"@P@", "@C4@"}, {"@P@", "@C4@"}, {"@C4@"}},
    {"great_great_grandchild_a_year_too_young",
     GreatGreatGrandchild(1947),
     {"@P@", "@C4@"},
     {"@P@", "@C4@"},
     {"@P@", "@C4@"}},
    // A child's marriage: its partners were born before it, a parent 10 years before the child.
    {"childs_marriage", ChildsMarriage(1916), {"@P@"}, {"@P@"}, {}},
    {"childs_marriage_a_year_too_young", ChildsMarriage(1917), {"@P@"}, {"@P@"}, {"@P@"}},
    // A link one side writes counts: the child names the family, the family does not name the child.
    {"link_of_one_side",
     Tree().Person("@P@", "1 FAMC @F@\n").Born("@S@", 1861).Family("@F@", {}, {"@S@"}),
     {"@P@"},
     {"@P@"},
     {}},
    // Never kept: one whose own dates are recent, however old the relatives.
    {"recent_birth",
     Tree().Born("@P@", 1990).Born("@S@", 1700).Family("@F@", {}, {"@P@", "@S@"}),
     {"@P@"},
     {"@P@"},
     {"@P@"}},
    {"recent_date_without_a_death",
     Tree().Person("@P@", "1 RESI\n2 DATE 1950\n").Born("@S@", 1700).Family("@F@", {}, {"@P@", "@S@"}),
     {"@P@"},
     {"@P@"},
     {"@P@"}},
    // Never kept: one linked only to the undated.
    {"linked_only_to_the_undated",
     Tree().Person("@P@").Person("@Q@").Person("@C@").Family("@F@", {"@P@", "@Q@"}, {"@C@"}),
     {"@P@", "@Q@", "@C@"},
     {"@P@", "@Q@", "@C@"},
     {"@P@", "@Q@", "@C@"}},
    // A ring of links (each their own great-grandparent) would let the years fall without end: its people
    // keep their own dates alone, and the undated among them go as before.
    {"ring_of_generations",
     Ring(Tree()),
     {"@A@", "@B@", "@C@"},
     {"@A@", "@B@", "@C@"},
     {"@A@", "@B@", "@C@"}},
    // Everyone linked to a ring is left to their own dates, also the sibling of a dated one outside it.
    {"ring_reaches_its_relatives",
     Ring(Tree().Person("@P@").Born("@S@", 1800), {"@P@", "@S@"}),
     {"@P@"},
     {"@P@"},
     {"@P@"}},
    // A person who is a child of their own family: a ring of one, whose years rise, not fall.
    {"child_of_own_family",
     Tree()
         .Person("@P@")
         .Person("@Q@")
         .Born("@S@", 1861)
         .Family("@F@", {"@P@"}, {"@P@"})
         .Family("@E@", {}, {"@P@", "@S@"})
         .Family("@D@", {"@Q@"}, {"@P@"}),
     {"@P@", "@Q@"},
     {"@P@", "@Q@"},
     {}},
};

INSTANTIATE_TEST_SUITE_P(Cases, WholeTreeRule, ::testing::ValuesIn(kTreeCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(WholeTreeRule, CountsItsVerdictApart) {
    RecordPlanCounts counts;
    Removed(Siblings(1800).Person("@U@"), WholeTree(), {}, &counts);
    EXPECT_EQ(counts.verdicts[static_cast<int>(LifeVerdict::OldKin)], 1u);
    EXPECT_EQ(counts.verdicts[static_cast<int>(LifeVerdict::LivingUndated)], 1u);
    EXPECT_EQ(counts.verdicts[static_cast<int>(LifeVerdict::OldDate)], 1u);
}

// A long line of generations is carried in the order of the generations, down and up, whatever the order of
// the file: not a round per generation (which would pass the bound of rounds, and leave everyone to their own
// dates).
TEST(WholeTreeRule, ALongLineInAnyOrderOfTheFile) {
    for (const bool lastFirst : {false, true}) {
        EXPECT_EQ(Removed(Generations(3000, 1000).Text(lastFirst), WholeTree(),
                          {"@G10@", "@G11@", "@G12@", "@G3000@"}),
                  (std::vector<std::string>{"@G12@", "@G3000@"}))
            << lastFirst;
        // 200 generations up from one born in 3906: the first born in 1906 at the latest.
        EXPECT_EQ(Removed(Ancestors(200, 3906).Text(lastFirst), WholeTree(), {"@G0@", "@G1@", "@G200@"}),
                  (std::vector<std::string>{"@G1@", "@G200@"}))
            << lastFirst;
    }
}

}  // namespace
}  // namespace wiedhaak
