/* An outside program that saves one occasion through calbridge for the
 * default user and tells the running calendar, as other software does.
 * Arguments: year month day hour minute message. Exit code 0 when saved. */
#include <stdlib.h>

#include "calbridge.h"

int main(int argc, char **argv)
{
    if (argc != 7)
        return 2;
    return KalSaveOccasionEx(atoi(argv[1]), atoi(argv[2]), atoi(argv[3]), atoi(argv[4]), atoi(argv[5]), argv[6], 1,
                             'M', KAL_SAVE_TELL_PROGRAM, NULL) == 1
               ? 0
               : 1;
}
