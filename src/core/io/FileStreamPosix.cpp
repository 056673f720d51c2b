// SPDX-License-Identifier: GPL-3.0-or-later
#include "FileError.h"
#include "FileStream.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <cstdlib>

namespace wiedhaak {

// Reads and writes files through POSIX descriptors and turns failed system calls into FileError by
// way of errno, which must be read before another call overwrites it. The input and output classes
// each hold a PosixFile, which hands out the descriptor only while it is open. For a replaceable
// output the order is CreateTemporaryOutput, writing, Close, then ReplaceOutputFile; RemoveFile
// drops a file that is not to be kept.
FileError LastSystemError(const std::string& fileName, FileOperation operation) {
    return FileError(fileName, operation, std::error_code(errno, std::generic_category()));
}

namespace {

// A file descriptor with its name; owns the descriptor unless it is one of the standard streams.
class PosixFile {
public:
    PosixFile(int fd, std::string name, bool owned) : fd_(fd), name_(std::move(name)), owned_(owned) {}
    PosixFile(const PosixFile&) = delete;
    PosixFile& operator=(const PosixFile&) = delete;
    // Covers a file that was never closed explicitly, as when an exception unwinds; a close error
    // is not reported here, since a destructor must not throw.
    ~PosixFile() {
        if (fd_ >= 0 && owned_) {
            ::close(fd_);
        }
    }

    // Use after Close ends here with a FileError for the operation that was tried.
    int Fd(FileOperation operation) const {
        if (fd_ < 0) {
            throw FileError(name_, operation, std::make_error_code(std::errc::bad_file_descriptor));
        }
        return fd_;
    }

    void Close() {
        int fd = Fd(FileOperation::Close);
        // Cleared before the system call, so that even when close fails the destructor does not
        // close the same number again; by then it could belong to another file.
        fd_ = -1;
        // EINTR is not counted as a failure and close is not retried: on Linux the descriptor is
        // already released by then. A standard stream skips the system call but still counts as
        // closed.
        if (owned_ && ::close(fd) != 0 && errno != EINTR) {
            throw LastSystemError(name_, FileOperation::Close);
        }
    }

    const std::string& Name() const noexcept { return name_; }

private:
    int fd_;
    std::string name_;
    bool owned_;
};

class PosixInputFile final : public InputFile {
public:
    PosixInputFile(int fd, std::string name, bool owned) : file_(fd, std::move(name), owned) {
        struct stat info {};
        // Only a regular file has a size to compare with at the end; for others sizeAtOpen_ stays
        // -1 and the check is skipped.
        if (::fstat(fd, &info) == 0 && S_ISREG(info.st_mode)) {
            sizeAtOpen_ = static_cast<std::uint64_t>(info.st_size);
        }
    }

    std::size_t Read(char* buffer, std::size_t size) override {
        int fd = file_.Fd(FileOperation::Read);
        // Repeats only when a signal interrupted the read before any byte came. Fewer bytes than
        // asked for is a normal result. The size must be above 0, as a read of 0 bytes would also
        // return 0 and be taken for the end.
        for (;;) {
            ssize_t n = ::read(fd, buffer, size);
            if (n > 0) {
                bytesRead_ += static_cast<std::uint64_t>(n);
                return static_cast<std::size_t>(n);
            }
            if (n == 0) {
                CheckSizeUnchanged(fd);
                return 0;
            }
            if (errno != EINTR) {
                throw LastSystemError(file_.Name(), FileOperation::Read);
            }
        }
    }

    void Close() override { file_.Close(); }
    const std::string& Name() const noexcept override { return file_.Name(); }

private:
    // At the end of a regular file: it must have as many bytes as it had when it was opened, and all of them
    // read; otherwise another program wrote it meanwhile, and the lines read are no consistent whole.
    void CheckSizeUnchanged(int fd) {
        if (sizeAtOpen_ < 0) {
            return;
        }
        struct stat info {};
        // The count catches changes seen while reading: 100 bytes at opening and 140 read. The
        // second fstat catches those made after the last read: 100 read, but the file now has 140.
        if (bytesRead_ != static_cast<std::uint64_t>(sizeAtOpen_) ||
            (::fstat(fd, &info) == 0 && info.st_size != sizeAtOpen_)) {
            throw FileError(file_.Name(), FileOperation::Read, InputChangedWhileRead());
        }
    }

    PosixFile file_;
    off_t sizeAtOpen_ = -1;  // -1 for pipes, terminals and devices, whose size means nothing
    std::uint64_t bytesRead_ = 0;
};

class PosixOutputFile final : public OutputFile {
public:
    PosixOutputFile(int fd, std::string name, bool owned) : file_(fd, std::move(name), owned) {}

    void Write(const char* data, std::size_t size) override {
        int fd = file_.Fd(FileOperation::Write);
        // A write may take only part of the data, as a pipe can: of 1000 bytes with 600 taken, the
        // next round offers the remaining 400.
        while (size > 0) {
            ssize_t n = ::write(fd, data, size);
            if (n < 0) {
                if (errno == EINTR) {
                    continue;
                }
                throw LastSystemError(file_.Name(), FileOperation::Write);
            }
            data += n;
            size -= static_cast<std::size_t>(n);
        }
    }

    void Close() override { file_.Close(); }
    const std::string& Name() const noexcept override { return file_.Name(); }

private:
    PosixFile file_;
};

}  // namespace

std::unique_ptr<InputFile> OpenInputFile(const std::string& path) {
    int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        throw LastSystemError(path, FileOperation::Open);
    }
    // A folder opens on this system but cannot be read as a file; say so now rather than at the first read.
    struct stat info {};
    if (::fstat(fd, &info) == 0 && S_ISDIR(info.st_mode)) {
        ::close(fd);
        throw FileError(path, FileOperation::Open, std::make_error_code(std::errc::is_a_directory));
    }
    return std::make_unique<PosixInputFile>(fd, path, true);
}

std::unique_ptr<OutputFile> CreateOutputFile(const std::string& path) {
    int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
    if (fd < 0) {
        throw LastSystemError(path, FileOperation::Create);
    }
    return std::make_unique<PosixOutputFile>(fd, path, true);
}

std::optional<TemporaryOutput> CreateTemporaryOutput(const std::string& outputName) {
    struct stat existing {};
    bool exists = ::stat(outputName.c_str(), &existing) == 0;
    // Goes on only for a regular file or a name that does not exist (ENOENT). Any other stat
    // failure, such as a folder that may not be searched, also gives an empty result.
    if (exists ? !S_ISREG(existing.st_mode) : errno != ENOENT) {
        return std::nullopt;
    }
    std::string target = outputName;
    // Through a symbolic link the file it names is replaced, as writing through the link would change it.
    if (char* real = exists ? ::realpath(outputName.c_str(), nullptr) : nullptr) {
        target = real;
        std::free(real);
    }
    // For "data/out.ged" the folder is "data/" and the base "out.ged", giving
    // "data/.out.ged.wiedhaak-" and six characters that mkostemp fills in. Without a slash the
    // folder is empty and the file lands in the current directory. It must be the target's own
    // folder, because rename cannot cross file systems.
    std::size_t slash = target.rfind('/');
    std::string folder = slash == std::string::npos ? std::string() : target.substr(0, slash + 1);
    std::string base = slash == std::string::npos ? target : target.substr(slash + 1);
    std::string name = folder + "." + base + ".wiedhaak-XXXXXX";
    int fd = ::mkostemp(name.data(), O_CLOEXEC);
    if (fd < 0) {
        throw LastSystemError(outputName, FileOperation::Create);
    }
    // mkostemp creates the file for its owner only (0600), so the mode is set afterwards. A new
    // output gets what CreateOutputFile would give it: with a umask of 022, 0666 becomes 0644.
    mode_t mode = existing.st_mode & 07777;
    if (!exists) {
        // umask can only be read by setting it, so the second call puts the old value back.
        mode_t mask = ::umask(0);
        ::umask(mask);
        mode = 0666 & ~mask;
    }
    ::fchmod(fd, mode);
    return TemporaryOutput{std::make_unique<PosixOutputFile>(fd, outputName, true), name, target};
}

void ReplaceOutputFile(const std::string& name, const std::string& target) {
    // On failure the target stays as it was and the temporary file remains under its own name.
    if (::rename(name.c_str(), target.c_str()) != 0) {
        throw LastSystemError(target, FileOperation::Replace);
    }
}

void RemoveFile(const std::string& name) noexcept {
    ::unlink(name.c_str());
}

std::unique_ptr<InputFile> StandardInput(const std::string& displayName) {
    // Not owned, so neither Close nor the destructor closes the process's descriptor.
    return std::make_unique<PosixInputFile>(STDIN_FILENO, displayName, false);
}

std::unique_ptr<OutputFile> StandardOutput(const std::string& displayName) {
    return std::make_unique<PosixOutputFile>(STDOUT_FILENO, displayName, false);
}

}  // namespace wiedhaak
