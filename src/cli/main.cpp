#include "CliProgram.h"

int main(int argc, char* argv[]) {
    return wiedhaak::RunCliProgram(argc, argv);
}
