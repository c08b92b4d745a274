/* An outside program in plain C: includes calbridge.h, links libcalbridge.so,
 * saves an occasion for the default user and for "Anna", checks where they
 * went, reads them back through a handle and uses the list functions. Runs in
 * a data root of its own. */
#define _XOPEN_SOURCE 700
#include <ftw.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/stat.h>

#include "calbridge.h"

/* The callback of nftw: remove deletes files and empty directories alike, and a nonzero result, as
   when a removal fails, ends the walk there. */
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
    KalOccHandle h;
    int32_t hour, minute, notify, category, flags;
    char text[200];

    /* mkdtemp fills in the X's within root itself, so root has to be a writable array. The 2 tells
       a missing folder from failed checks, which give 1. */
    if (!mkdtemp(root))
        return 2;
    /* Set ahead of the first Kal call, so that what the library writes lands under root, where the
       checks below look. */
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
    /* 188 bytes after one save for the default user: had Anna's occasion gone here too, the file
       would be larger. */
    if (stat(file, &st) != 0 || st.st_size != 188)
        failures++;
    snprintf(file, sizeof file, "%s/Anna/vtcal2031.idx", root);
    if (stat(file, &st) != 0 || st.st_size != 20)
        failures++;
    LoadForDebug();

    h = KalOccOpenHandle(2031, 2, 28, "Anna");
    /* The order of the chain matters: the one occasion is read, the next read gives 0, the first
       close gives 1 and the second 0. At the first mismatch the rest is skipped, so h may then
       stay open. */
    if (h == 0 || KalOccGetNextEx(&h, &hour, &minute, &notify, &category, text, (int32_t)sizeof text, &flags) != 1 ||
        strcmp(text, "Anna's day") != 0 || category != 'B' || flags != 0 ||
        KalOccGetNext(&h, &hour, &minute, &notify, &category, text, (int32_t)sizeof text) != 0 ||
        KalOccCloseHandle(h) != 1 || KalOccCloseHandle(h) != 0)
        failures++;
    if (KalGetUserList(text, (int32_t)sizeof text) != 1 || strcmp(text, "(default user)|Anna") != 0)
        failures++;
    if (KalGetCurrentUser(text, (int32_t)sizeof text) != 1 || strcmp(text, "(default user)") != 0)
        failures++;
    if (KalGetOccasionName('B', text, (int32_t)sizeof text) != 1 || strcmp(text, "Birthday") != 0)
        failures++;
    if (KalAddTool("Sync", "/usr/bin/sync") != 1 || KalDeleteTool("Sync") != 1)
        failures++;
    if (KalAddAutoRun("/usr/bin/backup", NULL, KAL_AUTORUN_HAS_TIME | KAL_AUTORUN_BY_WEEKDAYS, KAL_WINDOW_NORMAL,
                      KAL_MONDAY, 8, 0) != 1 ||
        KalDeleteAutoRun("/USR/BIN/BACKUP") != 1)
        failures++;
    snprintf(file, sizeof file, "%s/AutoRun.vdb", root);
    /* Deleting the last entry leaves an empty file behind, not a missing one. */
    if (stat(file, &st) != 0 || st.st_size != 0)
        failures++;

    /* FTW_DEPTH hands over a folder after its contents, without which remove would fail on it;
       FTW_PHYS keeps the walk from following links out of root. */
    nftw(root, removeEntry, 8, FTW_DEPTH | FTW_PHYS);
    if (failures)
        fprintf(stderr, "%d checks failed\n", failures);
    return failures ? 1 : 0;
}
