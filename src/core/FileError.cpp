#include "FileError.h"

#include <cerrno>

namespace wiedhaak {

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
    return "bewerken";
}

namespace {

std::string Describe(const std::string& fileName, FileOperation operation) {
    return std::string("fout bij het ") + OperationVerb(operation) + " van \"" + fileName + "\"";
}

}  // namespace

FileError::FileError(std::string fileName, FileOperation operation, std::error_code code)
    : std::system_error(code, Describe(fileName, operation)),
      fileName_(std::move(fileName)),
      operation_(operation) {}

}  // namespace wiedhaak
