// SPDX-License-Identifier: GPL-3.0-or-later
#include "CliProgram.h"
#include "ConsoleText.h"
#include "ProgramArguments.h"
#include "SystemMessages.h"

#include <cstdio>
#include <exception>
#include <new>

int main(int argc, char* argv[]) {
    // Whatever the input, the program ends with a message and an exit code, never by an exception.
    try {
        wiedhaak::UseSystemMessageLanguage();
        return wiedhaak::RunCliProgram(wiedhaak::ProgramArguments(argc, argv));
    } catch (const std::bad_alloc&) {
        wiedhaak::WriteText(stderr, "wiedhaak-cli: onvoldoende geheugen\n");
    } catch (const std::exception& error) {
        wiedhaak::PrintText(stderr, "wiedhaak-cli: onverwachte fout: %s\n", error.what());
    }
    return 1;
}
