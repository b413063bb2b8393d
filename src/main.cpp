/*
 * Hands the command line to RunCommandLine and exits with its result.
 */
#include "cli/Cli.h"

int main(int argc, char** argv) {
    return ls::RunCommandLine(argc, argv);
}
