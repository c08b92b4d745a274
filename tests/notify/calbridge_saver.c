/* An outside program that saves one occasion through calbridge for the
 * default user and tells the running calendar, as other software does.
 * Arguments: year month day hour minute message [file]. With a file, its
 * bytes as they are when the call has returned go to standard output, which
 * shows what the calendar had done by then.
 * Exit code 0 when saved. */
#include <stdio.h>
#include <stdlib.h>

#include "calbridge.h"

int main(int argc, char **argv)
{
    if (argc != 7 && argc != 8)
        return 2;
    if (KalSaveOccasionEx(atoi(argv[1]), atoi(argv[2]), atoi(argv[3]), atoi(argv[4]), atoi(argv[5]), argv[6], 1, 'M',
                          KAL_SAVE_TELL_PROGRAM, NULL) != 1)
        return 1;
    if (argc == 8) {
        FILE *f = fopen(argv[7], "rb");
        int c;
        if (!f)
            return 3;
        while ((c = fgetc(f)) != EOF)
            putchar(c);
        fclose(f);
    }
    return 0;
}
