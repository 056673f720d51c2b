// SPDX-License-Identifier: GPL-3.0-or-later
// Writes GEDCOM files of shapes that no family-tree program writes but a file from a stranger may have: the
// worst cases known for the record rules, so that the benchmark shows they cost what reading costs.
//
//   gedcom-shapes crossed N OUTPUT       a family of N children, each of them a partner in one second
//                                        family of the same N children; nobody dated
//   gedcom-shapes one-husband N OUTPUT   N individuals, all children of one family that names every one
//                                        of them as its husband
//   gedcom-shapes long-xrefs N OUTPUT    N/2 individuals and N/2 families whose cross-references are 100 KB
//                                        long each, linked to each other
//   gedcom-shapes note-chain N OUTPUT    a living person whose note starts a chain of N notes, each pointing
//                                        to the next, and a ring of N notes that only point to each other
//   gedcom-shapes deep N OUTPUT          an individual with N lines nested each below the one before, each
//                                        pointing to a private person and marked private
//   gedcom-shapes many-kinds N OUTPUT    N records marked private, each with a tag of its own
//   gedcom-shapes long-note N OUTPUT     a living person whose note goes on for N CONT lines, and a
//                                        note nobody points to with as many
//   gedcom-shapes named-notes N OUTPUT   N living people, each of a name of their own, and N dead whose
//                                        notes each name one of them (for --report's names in text)
//   gedcom-shapes lineage N OUTPUT       N generations, each a child of the one before with a partner of
//                                        its own: the descendants of @I1@ are everyone (for --descendants)
//   gedcom-shapes zigzag N OUTPUT        a chain of N half-siblings, each pair of them children of one
//                                        parent in two families, only the first dated, the families of
//                                        the chain written so that each is far from the one before: the
//                                        years take a round of --whole-tree per two steps

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

namespace {

void Line(std::FILE* file, const std::string& line) {
    std::fwrite(line.data(), 1, line.size(), file);
    std::fputc('\n', file);
}

std::string Id(char prefix, std::uint64_t number) {
    std::string id(1, '@');
    id += prefix;
    id += std::to_string(number);
    id += '@';
    return id;
}

void Crossed(std::FILE* out, std::uint64_t n) {
    for (std::uint64_t i = 1; i <= n; ++i) {
        Line(out, "0 " + Id('I', i) + " INDI");
        Line(out, "1 FAMC @F1@");
        Line(out, "1 FAMS @F2@");
    }
    Line(out, "0 @F1@ FAM");
    for (std::uint64_t i = 1; i <= n; ++i) {
        Line(out, "1 CHIL " + Id('I', i));
    }
    Line(out, "0 @F2@ FAM");
    for (std::uint64_t i = 1; i <= n; ++i) {
        Line(out, "1 HUSB " + Id('I', i));
    }
    for (std::uint64_t i = 1; i <= n; ++i) {
        Line(out, "1 CHIL " + Id('I', i));
    }
}

void Lineage(std::FILE* out, std::uint64_t n) {
    // Generation g: the child @I(2g-1)@, its partner @I(2g)@ and their family @Fg@, whose child is the next.
    for (std::uint64_t g = 1; g <= n; ++g) {
        Line(out, "0 " + Id('I', 2 * g - 1) + " INDI");
        Line(out, "1 BIRT");
        Line(out, "2 DATE " + std::to_string(1000 + g % 1000));
        if (g > 1) {
            Line(out, "1 FAMC " + Id('F', g - 1));
        }
        Line(out, "1 FAMS " + Id('F', g));
        Line(out, "0 " + Id('I', 2 * g) + " INDI");
        Line(out, "1 FAMS " + Id('F', g));
        Line(out, "0 " + Id('F', g) + " FAM");
        Line(out, "1 HUSB " + Id('I', 2 * g - 1));
        Line(out, "1 WIFE " + Id('I', 2 * g));
        if (g < n) {
            Line(out, "1 CHIL " + Id('I', 2 * g + 1));
        }
    }
}

void Zigzag(std::FILE* out, std::uint64_t n) {
    // Children @Z0@, @Z2@, ... @Z(2n)@; parent @Z(2i+1)@ of @Z(2i)@ in @X(2i)@ and of @Z(2i+2)@ in @X(2i+1)@.
    // The parents are written each far from the one before in the chain (the even ones of i from the first
    // on, then the odd ones from the last back), and the families come in the order of their parents.
    const std::uint64_t families = 2 * n;
    for (std::uint64_t k = 0; k < n; ++k) {
        const std::uint64_t evens = (n + 1) / 2;
        const std::uint64_t lastOdd = n % 2 == 0 ? n - 1 : n - 2;
        const std::uint64_t i = k < evens ? 2 * k : lastOdd - 2 * (k - evens);
        const std::uint64_t z = 2 * i + 1;
        Line(out, "0 " + Id('Z', z) + " INDI");
        Line(out, "1 FAMS " + Id('X', z - 1));
        Line(out, "1 FAMS " + Id('X', z));
    }
    for (std::uint64_t z = 0; z <= families; z += 2) {
        Line(out, "0 " + Id('Z', z) + " INDI");
        if (z == 0) {
            Line(out, "1 BIRT");
            Line(out, "2 DATE 1000");
        }
        if (z > 0) {
            Line(out, "1 FAMC " + Id('X', z - 1));
        }
        if (z < families) {
            Line(out, "1 FAMC " + Id('X', z));
        }
    }
    for (std::uint64_t x = 0; x < families; ++x) {
        Line(out, "0 " + Id('X', x) + " FAM");
        Line(out, "1 HUSB " + Id('Z', x % 2 == 0 ? x + 1 : x));
        Line(out, "1 CHIL " + Id('Z', x % 2 == 0 ? x : x + 1));
    }
}

void OneHusband(std::FILE* out, std::uint64_t n) {
    for (std::uint64_t i = 1; i <= n; ++i) {
        Line(out, "0 " + Id('I', i) + " INDI");
        Line(out, "1 FAMC @F1@");
    }
    Line(out, "0 @F1@ FAM");
    for (std::uint64_t i = 1; i <= n; ++i) {
        Line(out, "1 HUSB " + Id('I', i));
    }
}

void LongXrefs(std::FILE* out, std::uint64_t n) {
    constexpr std::size_t kLength = 100 * 1000;
    auto xref = [&](char kind, std::uint64_t number) {
        std::string id = Id(kind, number);
        id.insert(2, kLength - id.size(), 'x');
        return id;
    };
    const std::uint64_t half = n / 2;
    for (std::uint64_t i = 0; i < half; ++i) {
        Line(out, "0 " + xref('I', i) + " INDI");
        Line(out, "1 FAMC " + xref('F', (i + 1) % half));
        Line(out, "1 FAMS " + xref('F', i));
    }
    for (std::uint64_t i = 0; i < half; ++i) {
        Line(out, "0 " + xref('F', i) + " FAM");
        Line(out, "1 HUSB " + xref('I', i));
        Line(out, "1 CHIL " + xref('I', (i + half - 1) % half));
    }
}

void NoteChain(std::FILE* out, std::uint64_t n) {
    Line(out, "0 @I1@ INDI");
    Line(out, "1 BIRT");
    Line(out, "2 DATE 1990");
    Line(out, "1 NOTE @N1@");
    for (std::uint64_t i = 1; i <= n; ++i) {
        Line(out, "0 " + Id('N', i) + " NOTE");
        if (i < n) {
            Line(out, "1 NOTE " + Id('N', i + 1));
        }
    }
    for (std::uint64_t i = 1; i <= n; ++i) {
        Line(out, "0 " + Id('R', i) + " NOTE");
        Line(out, "1 NOTE " + Id('R', i % n + 1));
    }
}

void Deep(std::FILE* out, std::uint64_t n) {
    Line(out, "0 @I1@ INDI");
    Line(out, "1 RESN privacy");
    Line(out, "0 @I2@ INDI");
    for (std::uint64_t level = 1; level <= n; ++level) {
        Line(out, std::to_string(level) + " ASSO @I1@");
        Line(out, std::to_string(level + 1) + " RESN privacy");
    }
}

void ManyKinds(std::FILE* out, std::uint64_t n) {
    for (std::uint64_t i = 1; i <= n; ++i) {
        Line(out, "0 " + Id('X', i) + " _KIND" + std::to_string(i));
        Line(out, "1 RESN privacy");
    }
}

void LongNote(std::FILE* out, std::uint64_t n) {
    Line(out, "0 @I1@ INDI");
    Line(out, "1 BIRT");
    Line(out, "2 DATE 1990");
    Line(out, "1 NOTE @N1@");
    for (const char* note : {"0 @N1@ NOTE begin", "0 @N2@ NOTE los"}) {
        Line(out, note);
        for (std::uint64_t i = 0; i < n; ++i) {
            Line(out, "1 CONT een regel van een lange notitie");
        }
    }
}

void NamedNotes(std::FILE* out, std::uint64_t n) {
    static const char* const kGiven[] = {"Piet", "Jan",     "Kees",     "Marie",
                                         "Anna", "Hendrik", "Cornelia", "Willem"};
    auto nameOf = [](std::uint64_t i) {
        return std::string(kGiven[i % 8]) + std::to_string(i) + " Levend" + std::to_string(i);
    };
    for (std::uint64_t i = 1; i <= n; ++i) {
        Line(out, "0 " + Id('L', i) + " INDI");
        Line(out, "1 NAME " + std::string(kGiven[i % 8]) + std::to_string(i) + " /Levend" +
                      std::to_string(i) + "/");
        Line(out, "1 BIRT");
        Line(out, "2 DATE 1990");
    }
    for (std::uint64_t i = 1; i <= n; ++i) {
        const std::uint64_t named = (i * 7919) % n + 1;
        Line(out, "0 " + Id('D', i) + " INDI");
        Line(out, "1 NAME Oud" + std::to_string(i) + " /Dood/");
        Line(out, "1 DEAT Y");
        Line(out, "1 NOTE Dit is de grootvader van " + nameOf(named) + ", die nog leeft");
        Line(out, "2 CONT en nog een regel tekst zonder namen erin");
    }
}

}  // namespace

int main(int argc, char* argv[]) {
    struct Shape {
        const char* name;
        void (*write)(std::FILE*, std::uint64_t);
    };
    static const Shape kShapes[] = {
        {"crossed", Crossed},
        {"one-husband", OneHusband},
        {"long-xrefs", LongXrefs},
        {"note-chain", NoteChain},
        {"deep", Deep},
        {"many-kinds", ManyKinds},
        {"long-note", LongNote},
        {"named-notes", NamedNotes},
        {"lineage", Lineage},
        {"zigzag", Zigzag},
    };
    const Shape* shape = nullptr;
    for (const Shape& known : kShapes) {
        if (argc == 4 && std::strcmp(argv[1], known.name) == 0) {
            shape = &known;
        }
    }
    char* numberEnd = nullptr;
    const std::uint64_t n = argc == 4 ? std::strtoull(argv[2], &numberEnd, 10) : 0;
    if (!shape || n == 0 || *numberEnd != '\0' || argv[2][0] == '-') {
        std::fprintf(stderr,
                     "usage: gedcom-shapes SHAPE N OUTPUT\n"
                     "  SHAPE: crossed, one-husband, long-xrefs, note-chain, deep, many-kinds, long-note,\n"
                     "         named-notes, lineage or zigzag\n"
                     "  N: a whole number from 1 on (long-xrefs: from 2 on)\n");
        return 2;
    }
    if (std::strcmp(shape->name, "long-xrefs") == 0 && n < 2) {
        std::fprintf(stderr, "gedcom-shapes: long-xrefs needs N of 2 or more\n");
        return 2;
    }
    std::FILE* out = std::fopen(argv[3], "wb");
    if (!out) {
        std::perror(argv[3]);
        return 1;
    }
    Line(out, "0 HEAD");
    Line(out, "1 CHAR UTF-8");
    shape->write(out, n);
    Line(out, "0 TRLR");
    if (std::fclose(out) != 0) {
        std::perror(argv[3]);
        return 1;
    }
    return 0;
}
