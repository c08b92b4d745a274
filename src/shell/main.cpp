/*
 * Hands the command line to runCalendar() and returns its exit code.
 */
#include "shell/calendarapp.h"

int main(int argc, char *argv[])
{
    return vt::runCalendar(argc, argv);
}
