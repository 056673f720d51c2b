// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace wiedhaak::test {

// A fresh folder under the system's temporary folder, removed with everything in it at the end.
class TempDir {
public:
    TempDir();
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;
    ~TempDir();

    const std::filesystem::path& Path() const { return path_; }
    // The full name of a file in the folder.
    std::string File(std::string_view name) const { return (path_ / name).string(); }

private:
    std::filesystem::path path_;
};

// Writes the bytes to the file, replacing it.
void WriteFile(const std::string& path, std::string_view bytes);
// The whole content of the file; fails the test when it cannot be read.
std::string ReadFile(const std::string& path);
// The lines of a text with LF or CR LF breaks (with lineBreak "\n" a CR before the LF is dropped too).
std::vector<std::string> SplitLines(const std::string& bytes, std::string_view lineBreak = "\n");

}  // namespace wiedhaak::test

namespace wiedhaak::test {

// A case description made fit for a GoogleTest name: letters and digits kept, anything else an underscore.
std::string CaseName(std::string_view description);

}  // namespace wiedhaak::test
