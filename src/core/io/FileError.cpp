// SPDX-License-Identifier: GPL-3.0-or-later
#include "FileError.h"

#include <cerrno>

namespace wiedhaak {

// Builds the Dutch messages and the error codes that go with a failed file operation. The
// FileError constructors put verb and file name into a prefix, to which std::system_error adds the
// text of the code. Two private categories supply codes for faults the system has no number for.
const char* OperationVerb(FileOperation operation) noexcept {
    switch (operation) {
        case FileOperation::Open:
            return "openen";
        case FileOperation::Create:
            return "aanmaken";
        case FileOperation::Read:
            return "lezen";
        case FileOperation::Write:
            return "schrijven";
        case FileOperation::Close:
            return "sluiten";
        case FileOperation::Replace:
            return "vervangen";
    }
    // Reached only by a value outside the enumerators; without a default label, compilers can warn
    // when a new enumerator has no case.
    return "bewerken";
}

namespace {

std::string Describe(const std::string& fileName, FileOperation operation) {
    return std::string("fout bij het ") + OperationVerb(operation) + " van \"" + fileName + "\"";
}

class InputCategory final : public std::error_category {
public:
    const char* name() const noexcept override { return "wiedhaak-invoer"; }
    std::string message(int) const override {
        return "het bestand veranderde terwijl het gelezen werd (een ander programma schreef erin)";
    }
};

class Utf16Category final : public std::error_category {
public:
    const char* name() const noexcept override { return "wiedhaak-utf16"; }
    std::string message(int) const override {
        return "het bestand is UTF-16, maar heeft een oneven aantal bytes; de laatste is maar een half teken";
    }
};

}  // namespace

std::error_code OddUtf16Length() noexcept {
    // One static object, since error codes refer to their category by address and compare equal
    // only for the same one. The value is 1 because a code of 0 means no error.
    static const Utf16Category category;
    return std::error_code(1, category);
}

std::error_code InputChangedWhileRead() noexcept {
    static const InputCategory category;
    return std::error_code(1, category);
}

// The base class is initialised before the members, so Describe still reads the name before it is
// moved into fileName_.
FileError::FileError(std::string fileName, FileOperation operation, std::error_code code)
    : std::system_error(code, Describe(fileName, operation)),
      fileName_(std::move(fileName)),
      operation_(operation) {}

FileError::FileError(std::string fileName, FileOperation operation, std::error_code code, std::uint64_t atByte)
    : std::system_error(code, Describe(fileName, operation) + " bij byte " + std::to_string(atByte)),
      fileName_(std::move(fileName)),
      operation_(operation) {}

}  // namespace wiedhaak
