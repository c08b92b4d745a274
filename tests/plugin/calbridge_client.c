/* An outside program in plain C: includes calbridge.h, links libcalbridge.so,
 * saves an occasion for the default user and for "Anna", and checks where
 * they went. Runs in a data root of its own. */
#define _XOPEN_SOURCE 700
#include <ftw.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/stat.h>

#include "calbridge.h"

static int removeEntry(const char *path, const struct stat *st, int flag, struct FTW *ftw)
{
    (void)st;
    (void)flag;
    (void)ftw;
    return remove(path);
}

int main(void)
{
    char root[] = "/tmp/vtcal-client-XXXXXX";
    char path[512];
    char file[600];
    struct stat st;
    int failures = 0;

    if (!mkdtemp(root))
        return 2;
    setenv("VANTOREL_HOME", root, 1);

    if (KalSaveOccasionEx(2031, 12, 24, 18, 0, "Christmas Eve", 1, 'S', KAL_SAVE_TELL_PROGRAM, NULL) != 1)
        failures++;
    if (KalGetUserPath("Anna", path, (int32_t)sizeof path) != 1 || strcmp(path + strlen(root), "/Anna") != 0)
        failures++;
    if (KalSaveOccasionEx(2031, 2, 30, 18, 0, "No such day", 1, 'S', 0, "Anna") != 0)
        failures++;
    if (KalSaveOccasionEx(2031, 2, 28, 18, 0, "Anna's day", 1, 'B', KAL_SAVE_NO_TIME, "Anna") != 1)
        failures++;
    snprintf(file, sizeof file, "%s/vtcal2031.vdb", root);
    if (stat(file, &st) != 0 || st.st_size != 188)
        failures++;
    snprintf(file, sizeof file, "%s/Anna/vtcal2031.idx", root);
    if (stat(file, &st) != 0 || st.st_size != 20)
        failures++;
    LoadForDebug();

    nftw(root, removeEntry, 8, FTW_DEPTH | FTW_PHYS);
    if (failures)
        fprintf(stderr, "%d checks failed\n", failures);
    return failures ? 1 : 0;
}
