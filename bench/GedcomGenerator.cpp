// SPDX-License-Identifier: GPL-3.0-or-later
// Writes a synthetic GEDCOM file of about the asked size, with records shaped like those that family-tree
// programs export: individuals with names, events, custom _UID tags and notes with continuation lines,
// births citing shared sources and a few restriction marks, and families linking them. The same arguments
// always give the same bytes.
//
//   gedcom-generator SIZE_IN_MB OUTPUT [--crlf]

#include <cstdarg>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

namespace {

// A small deterministic generator (xorshift), so that every run measures the same file.
class Random {
public:
    std::uint32_t Next() {
        state_ ^= state_ << 13;
        state_ ^= state_ >> 7;
        state_ ^= state_ << 17;
        return static_cast<std::uint32_t>(state_ >> 11);
    }
    std::uint32_t Below(std::uint32_t n) { return Next() % n; }
    template <std::size_t N>
    const char* Pick(const char* const (&items)[N]) {
        return items[Below(N)];
    }

private:
    std::uint64_t state_ = 0x9E3779B97F4A7C15ull;
};

const char* const kGiven[] = {"Jan",        "Pieter", "Hendrik", "Cornelis", "Willem",
                              "Johannes",   "Maria",  "Anna",    "Johanna",  "Cornelia",
                              "Geertruida", "Aaltje", "Dirk",    "Klaas",    "Trijntje"};
const char* const kSurnames[] = {"de Vries", "Jansen", "van den Berg", "Bakker",  "Visser",
                                 "Smit",     "Meijer", "de Boer",      "Mulder",  "de Groot",
                                 "Bos",      "Vos",    "Peters",       "Hendriks"};
const char* const kPlaces[] = {"Amsterdam, Noord-Holland", "Leiden, Zuid-Holland", "Zwolle, Overijssel",
                               "Groningen, Groningen",     "Middelburg, Zeeland",  "Utrecht, Utrecht"};
const char* const kMonths[] = {"JAN", "FEB", "MAR", "APR", "MAY", "JUN",
                               "JUL", "AUG", "SEP", "OCT", "NOV", "DEC"};
const char* const kNoteWords[] = {"gedoopt",  "in",     "de",         "kerk",  "volgens", "het",
                                  "register", "van",    "getuigen",   "waren", "zijn",    "broer",
                                  "en",       "moeder", "landbouwer", "te"};

class Writer {
public:
    Writer(std::FILE* file, bool crlf) : file_(file), lineBreak_(crlf ? "\r\n" : "\n") {}

    void Line(const char* format, ...) __attribute__((format(printf, 2, 3))) {
        va_list args;
        va_start(args, format);
        written_ += static_cast<std::uint64_t>(std::vfprintf(file_, format, args));
        va_end(args);
        written_ +=
            static_cast<std::uint64_t>(std::fputs(lineBreak_, file_) >= 0 ? std::strlen(lineBreak_) : 0);
    }
    std::uint64_t Written() const { return written_; }

private:
    std::FILE* file_;
    const char* lineBreak_;
    std::uint64_t written_ = 0;
};

void Event(Writer& out, Random& random, const char* tag, int yearFrom) {
    out.Line("1 %s", tag);
    out.Line("2 DATE %u %s %u", random.Below(28) + 1, random.Pick(kMonths), yearFrom + random.Below(40));
    out.Line("2 PLAC %s", random.Pick(kPlaces));
}

void Note(Writer& out, Random& random) {
    std::string text;
    for (int i = 0; i < 12; ++i) {
        text += random.Pick(kNoteWords);
        text += ' ';
    }
    out.Line("1 NOTE %s", text.c_str());
    for (std::uint32_t i = random.Below(3); i > 0; --i) {
        out.Line("2 CONT %s%s", text.c_str(), random.Pick(kNoteWords));
    }
}

void Individual(Writer& out, Random& random, std::uint32_t id, std::uint32_t families,
                std::uint32_t sources) {
    out.Line("0 @I%u@ INDI", id);
    const char* given = random.Pick(kGiven);
    const char* surname = random.Pick(kSurnames);
    out.Line("1 NAME %s /%s/", given, surname);
    out.Line("2 GIVN %s", given);
    out.Line("2 SURN %s", surname);
    out.Line("1 SEX %s", random.Below(2) ? "M" : "F");
    Event(out, random, "BIRT", 1700);
    // Some births cite a source, and a few are marked private.
    if (random.Below(4) == 0) {
        out.Line("2 SOUR @S%u@", random.Below(sources) + 1);
        out.Line("3 PAGE %u", random.Below(400) + 1);
    }
    if (random.Below(100) == 0) {
        out.Line("2 RESN privacy");
    }
    if (random.Below(200) == 0) {
        out.Line("1 RESN confidential");
    }
    if (random.Below(3) > 0) {
        Event(out, random, "DEAT", 1760);
    }
    out.Line("1 FAMC @F%u@", random.Below(families) + 1);
    out.Line("1 FAMS @F%u@", random.Below(families) + 1);
    out.Line("1 _UID %08X%08X%08X%08X", random.Next(), random.Next(), random.Next(), random.Next());
    if (random.Below(4) == 0) {
        Note(out, random);
    }
    out.Line("1 CHAN");
    out.Line("2 DATE %u %s 2019", random.Below(28) + 1, random.Pick(kMonths));
    out.Line("3 TIME %02u:%02u:%02u", random.Below(24), random.Below(60), random.Below(60));
}

void Family(Writer& out, Random& random, std::uint32_t id, std::uint32_t people) {
    out.Line("0 @F%u@ FAM", id);
    out.Line("1 HUSB @I%u@", random.Below(people) + 1);
    out.Line("1 WIFE @I%u@", random.Below(people) + 1);
    for (std::uint32_t i = random.Below(5); i > 0; --i) {
        out.Line("1 CHIL @I%u@", random.Below(people) + 1);
    }
    Event(out, random, "MARR", 1720);
    out.Line("1 _UID %08X%08X%08X%08X", random.Next(), random.Next(), random.Next(), random.Next());
}

}  // namespace

int main(int argc, char* argv[]) {
    if (argc < 3) {
        std::fprintf(stderr, "usage: gedcom-generator SIZE_IN_MB OUTPUT [--crlf]\n");
        return 2;
    }
    const std::uint64_t target = std::strtoull(argv[1], nullptr, 10) * 1000 * 1000;
    std::FILE* file = std::fopen(argv[2], "wb");
    if (!file) {
        std::perror(argv[2]);
        return 1;
    }
    Writer out(file, argc > 3 && std::strcmp(argv[3], "--crlf") == 0);
    Random random;
    out.Line("0 HEAD");
    out.Line("1 SOUR GEDCOM-GENERATOR");
    out.Line("1 GEDC");
    out.Line("2 VERS 5.5.1");
    out.Line("2 FORM LINEAGE-LINKED");
    out.Line("1 CHAR UTF-8");
    out.Line("1 SUBM @U1@");
    out.Line("0 @U1@ SUBM");
    out.Line("1 NAME GEDCOM-GENERATOR");
    // About one family record to every three individuals.
    const std::uint32_t people = static_cast<std::uint32_t>(target / 420) + 1;
    const std::uint32_t families = people / 3 + 1;
    const std::uint32_t sources = people / 1000 + 1;
    std::uint32_t person = 0;
    std::uint32_t family = 0;
    while (out.Written() < target) {
        Individual(out, random, ++person, families, sources);
        if (person % 3 == 0) {
            Family(out, random, ++family, people);
        }
    }
    for (std::uint32_t source = 1; source <= sources; ++source) {
        out.Line("0 @S%u@ SOUR", source);
        out.Line("1 TITL %s %u", random.Pick(kPlaces), 1600 + random.Below(400));
    }
    out.Line("0 TRLR");
    if (std::fclose(file) != 0) {
        std::perror(argv[2]);
        return 1;
    }
    return 0;
}
