/*
 * Passes the arguments after the program name, the standard streams and the system clock to
 * runVtcal.
 */
#include <iostream>
#include <string>
#include <unistd.h>
#include <vector>

#include "cli/vtcal.h"
#include "platform/clock.h"
#include "platform/memoryhint.h"

int main(int argc, char **argv)
{
    vt::keepFreedMemory();
    std::vector<std::string> args(argv + 1, argv + argc);
    return vt::runVtcal(args, std::cout, std::cerr, vt::systemClock(), ::isatty(STDERR_FILENO) == 1);
}
