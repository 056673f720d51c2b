// SPDX-License-Identifier: GPL-3.0-or-later
// libFuzzer target for the registry file parser: every input is either read into changes or refused with a
// RegistryFileError that names a line of the file; nothing else may come out of it, no memory fault and no
// undefined behaviour.

#include "RegistryFile.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::string_view text(reinterpret_cast<const char*>(data), size);
    try {
        wiedhaak::ParseRegistryFile(text);
    } catch (const wiedhaak::RegistryFileError& error) {
        if (error.Line() == 0) {
            std::abort();
        }
    }
    return 0;
}
