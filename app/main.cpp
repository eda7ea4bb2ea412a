/*
 * Passes the arguments and standard streams to runCommandLine and returns its result.
 */
#include <iostream>

#include "app/CommandLine.h"

int main(int argc, char** argv) {
    return offroad::runCommandLine(argc, argv, std::cout, std::cerr);
}
