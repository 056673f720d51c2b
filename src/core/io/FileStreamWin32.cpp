// SPDX-License-Identifier: GPL-3.0-or-later
#include "FileError.h"
#include "FileStream.h"
#include "FileSystem.h"
#include "WidePath.h"

#include <windows.h>

namespace wiedhaak {

// Reads and writes files through Win32 handles, with UTF-8 names turned into wide paths and
// failures thrown as FileError. The open and create functions hand a fresh handle to an input or
// output object, whose Win32File keeps it until Close or destruction. An output can also be
// written under a temporary name, which ReplaceOutputFile moves over the target and RemoveFile
// deletes. LastSystemError reads the thread's last error code, so it must run before another
// system call can replace that code.
FileError LastSystemError(const std::string& fileName, FileOperation operation) {
    return FileError(fileName, operation,
                     std::error_code(static_cast<int>(GetLastError()), std::system_category()));
}

std::wstring WidePath(const std::string& name) {
    std::wstring wide(static_cast<std::size_t>(MultiByteToWideChar(
                          CP_UTF8, 0, name.data(), static_cast<int>(name.size()), nullptr, 0)),
                      L'\0');
    MultiByteToWideChar(CP_UTF8, 0, name.data(), static_cast<int>(name.size()), wide.data(),
                        static_cast<int>(wide.size()));
    // MAX_PATH is 260, so a path of up to 247 characters comes back as it is, even a relative one.
    if (wide.size() < MAX_PATH - 12 || wide.rfind(L"\\\\?\\", 0) == 0) {
        return wide;
    }
    // The prefix turns off the system's own path resolution, so relative parts and forward slashes
    // must be resolved first. This call counts the terminating NUL and the second does not: for
    // C:\ab they give 6 and 5, and the resize drops the spare character.
    DWORD length = GetFullPathNameW(wide.c_str(), 0, nullptr, nullptr);
    std::wstring full(length, L'\0');
    length = GetFullPathNameW(wide.c_str(), length, full.data(), nullptr);
    full.resize(length);
    if (full.rfind(L"\\\\", 0) == 0) {
        return L"\\\\?\\UNC\\" + full.substr(2);
    }
    return L"\\\\?\\" + full;
}

std::string Utf8FromWide(const std::wstring& text) {
    int length = WideCharToMultiByte(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), nullptr, 0,
                                     nullptr, nullptr);
    std::string utf8(static_cast<std::size_t>(length), '\0');
    WideCharToMultiByte(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), utf8.data(), length, nullptr,
                        nullptr);
    return utf8;
}

namespace {

// A file handle with its name; owns the handle unless it is one of the standard streams.
class Win32File {
public:
    Win32File(HANDLE handle, std::string name, bool owned)
        : handle_(handle), name_(std::move(name)), owned_(owned) {}
    Win32File(const Win32File&) = delete;
    Win32File& operator=(const Win32File&) = delete;
    ~Win32File() {
        // After Close the handle is INVALID_HANDLE_VALUE, so it is not closed twice. A failure
        // here goes unreported; Close is the way to learn of one.
        if (handle_ != INVALID_HANDLE_VALUE && owned_) {
            CloseHandle(handle_);
        }
    }

    HANDLE Handle(FileOperation operation) const {
        if (handle_ == INVALID_HANDLE_VALUE) {
            throw FileError(name_, operation, std::make_error_code(std::errc::bad_file_descriptor));
        }
        return handle_;
    }

    void Close() {
        HANDLE handle = Handle(FileOperation::Close);
        // Cleared before closing, so that a throw below leaves nothing for the destructor to close
        // again. An unowned stream is only marked as closed.
        handle_ = INVALID_HANDLE_VALUE;
        if (owned_ && !CloseHandle(handle)) {
            throw LastSystemError(name_, FileOperation::Close);
        }
    }

    const std::string& Name() const noexcept { return name_; }

private:
    HANDLE handle_;
    std::string name_;
    bool owned_;
};

class Win32InputFile final : public InputFile {
public:
    Win32InputFile(HANDLE handle, std::string name, bool owned) : file_(handle, std::move(name), owned) {
        LARGE_INTEGER size{};
        if (GetFileType(handle) == FILE_TYPE_DISK && GetFileSizeEx(handle, &size)) {
            sizeAtOpen_ = size.QuadPart;
        }
    }

    std::size_t Read(char* buffer, std::size_t size) override {
        DWORD got = 0;
        // A DWORD holds 32 bits, so a larger size is capped at 1 GiB before the cast; uncapped, 4
        // GiB would become 0 and look like the end of the file.
        DWORD ask = size > 0x40000000 ? 0x40000000 : static_cast<DWORD>(size);
        HANDLE handle = file_.Handle(FileOperation::Read);
        if (!ReadFile(handle, buffer, ask, &got, nullptr)) {
            // The writing end of a pipe was closed: that is the end of the input.
            if (GetLastError() == ERROR_BROKEN_PIPE) {
                return 0;
            }
            throw LastSystemError(file_.Name(), FileOperation::Read);
        }
        if (got == 0) {
            CheckSizeUnchanged(handle);
        }
        bytesRead_ += got;
        return got;
    }

    void Close() override { file_.Close(); }
    const std::string& Name() const noexcept override { return file_.Name(); }

private:
    // At the end of a file on disk: it must have as many bytes as it had when it was opened, and all of them
    // read; otherwise another program wrote it meanwhile, and the lines read are no consistent whole.
    void CheckSizeUnchanged(HANDLE handle) {
        if (sizeAtOpen_ < 0) {
            return;
        }
        LARGE_INTEGER size{};
        // With 1000 bytes at opening, a file that grew to 1200 while being read fails on the
        // count, and one cut short after its last byte was read fails on the second test.
        if (bytesRead_ != static_cast<unsigned long long>(sizeAtOpen_) ||
            (GetFileSizeEx(handle, &size) && size.QuadPart != sizeAtOpen_)) {
            throw FileError(file_.Name(), FileOperation::Read, InputChangedWhileRead());
        }
    }

    Win32File file_;
    long long sizeAtOpen_ = -1;  // -1 for pipes and consoles, whose size means nothing
    unsigned long long bytesRead_ = 0;
};

class Win32OutputFile final : public OutputFile {
public:
    Win32OutputFile(HANDLE handle, std::string name, bool owned) : file_(handle, std::move(name), owned) {}

    void Write(const char* data, std::size_t size) override {
        HANDLE handle = file_.Handle(FileOperation::Write);
        // One call may take just part of the data, so the loop moves on by what was written; 3 GiB
        // needs at least three calls.
        while (size > 0) {
            DWORD written = 0;
            DWORD chunk = size > 0x40000000 ? 0x40000000 : static_cast<DWORD>(size);
            if (!WriteFile(handle, data, chunk, &written, nullptr)) {
                throw LastSystemError(file_.Name(), FileOperation::Write);
            }
            data += written;
            size -= written;
        }
    }

    void Close() override { file_.Close(); }
    const std::string& Name() const noexcept override { return file_.Name(); }

private:
    Win32File file_;
};

}  // namespace

std::unique_ptr<InputFile> OpenInputFile(const std::string& path) {
    // Others may read the file meanwhile, but not write it.
    HANDLE handle = CreateFileW(WidePath(path).c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                                FILE_ATTRIBUTE_NORMAL | FILE_FLAG_SEQUENTIAL_SCAN, nullptr);
    if (handle == INVALID_HANDLE_VALUE) {
        throw LastSystemError(path, FileOperation::Open);
    }
    return std::make_unique<Win32InputFile>(handle, path, true);
}

std::unique_ptr<OutputFile> CreateOutputFile(const std::string& path) {
    HANDLE handle = CreateFileW(WidePath(path).c_str(), GENERIC_WRITE, FILE_SHARE_READ, nullptr,
                                CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (handle == INVALID_HANDLE_VALUE) {
        throw LastSystemError(path, FileOperation::Create);
    }
    return std::make_unique<Win32OutputFile>(handle, path, true);
}

std::optional<TemporaryOutput> CreateTemporaryOutput(const std::string& outputName) {
    // A target that does not exist yet is fine, but another failure, such as a missing folder,
    // gives no temporary file; nor does an existing folder or device.
    if (GetFileAttributesW(WidePath(outputName).c_str()) == INVALID_FILE_ATTRIBUTES) {
        if (GetLastError() != ERROR_FILE_NOT_FOUND) {
            return std::nullopt;
        }
    } else if (auto identity = IdentifyFile(outputName); !identity || !identity->regularFile) {
        return std::nullopt;
    }
    std::size_t slash = outputName.find_last_of("\\/");
    std::string folder = slash == std::string::npos ? std::string() : outputName.substr(0, slash + 1);
    std::string base = slash == std::string::npos ? outputName : outputName.substr(slash + 1);
    for (unsigned attempt = 0;; ++attempt) {
        std::string name = folder + "." + base + ".wiedhaak-" + std::to_string(GetCurrentProcessId()) + "-" +
                           std::to_string(GetTickCount() + attempt);
        HANDLE handle =
            CreateFileW(WidePath(name).c_str(), GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_DELETE, nullptr,
                        CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr);
        // The stream carries outputName, so later write errors name the file that was asked for,
        // not the temporary one.
        if (handle != INVALID_HANDLE_VALUE) {
            return TemporaryOutput{std::make_unique<Win32OutputFile>(handle, outputName, true), name,
                                   outputName};
        }
        // CREATE_NEW never opens an existing file, so a name already taken means another try with
        // the next number; a different error, or the 101st failure, ends the search.
        if (GetLastError() != ERROR_FILE_EXISTS || attempt == 100) {
            throw LastSystemError(outputName, FileOperation::Create);
        }
    }
}

void ReplaceOutputFile(const std::string& name, const std::string& target) {
    if (!MoveFileExW(WidePath(name).c_str(), WidePath(target).c_str(),
                     MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH)) {
        throw LastSystemError(target, FileOperation::Replace);
    }
}

// The result of the deletion is ignored, so a file already gone is no error.
void RemoveFile(const std::string& name) noexcept {
    DeleteFileW(WidePath(name).c_str());
}

// Not owned: the handle belongs to the process, so neither Close nor the destructor closes it.
std::unique_ptr<InputFile> StandardInput(const std::string& displayName) {
    return std::make_unique<Win32InputFile>(GetStdHandle(STD_INPUT_HANDLE), displayName, false);
}

std::unique_ptr<OutputFile> StandardOutput(const std::string& displayName) {
    return std::make_unique<Win32OutputFile>(GetStdHandle(STD_OUTPUT_HANDLE), displayName, false);
}

}  // namespace wiedhaak
