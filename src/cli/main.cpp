#include "CliProgram.h"
#include "ProgramArguments.h"

int main(int argc, char* argv[]) {
    return wiedhaak::RunCliProgram(wiedhaak::ProgramArguments(argc, argv));
}
