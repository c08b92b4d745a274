/*
 * calbridge: put occasions into Vantorel Calendar from another program, read
 * a day's occasions, and register menu entries and scheduled programs.
 *
 * Link with -lcalbridge (or load libcalbridge.so at run time). Every text
 * crosses as Windows-1252 bytes ending in a zero, and is stored unchanged.
 * Results are 1 for success and 0 for failure. The functions may be called
 * whether or not the calendar is running; they work on the calendar's data
 * folder ($VANTOREL_HOME, else $XDG_DATA_HOME/vantorel-calendar, else
 * ~/.local/share/vantorel-calendar).
 *
 * Only regular files are read or written. A FIFO, a socket, a device or a
 * folder under a data file's name, in the data folder or in a shared folder,
 * reads as a missing file and is never written through or replaced: the
 * call returns at once, and the other files still count. The functions do
 * wait for the file system, though: over a shared folder whose server has
 * stalled, a call returns when the system call it is in returns. Writers wait
 * at most about 10 seconds for another writer's lock on a folder, then fail.
 */
#ifndef CALBRIDGE_H
#define CALBRIDGE_H

#include <stdint.h>

#if defined(CALBRIDGE_BUILDING)
#define CALBRIDGE_API __attribute__((visibility("default")))
#else
#define CALBRIDGE_API
#endif

#ifdef __cplusplus
extern "C" {
#endif

/* A date and time of day: days since 1899-12-30 00:00 with the time as the
 * fraction, and a status that is 0 for a valid date. */
typedef struct KalDateValue {
    double date;
    int32_t status;
} KalDateValue;

/* Values of the flags argument of KalSaveOccasion and KalSaveOccasionEx. */
#define KAL_SAVE_NO_TIME 1             /* the occasion has no time of day */
#define KAL_SAVE_TELL_PROGRAM 2        /* a running calendar rereads its occasions */
#define KAL_SAVE_ADVANCE_IN_HOURS 8    /* the notice ahead counts hours */
#define KAL_SAVE_ADVANCE_IN_MINUTES 16 /* the notice ahead counts minutes (else days) */

/* Appends one occasion for `user` (NULL: the default user) on the date's day.
 * message: the text, at most 159 bytes are kept; NULL or empty fails.
 * notify: 0 no notice, n a notice n - 1 units ahead (low 16 bits kept).
 * category: 'B' birthday, 'A' anniversary, 'S' special, 'M' meeting,
 * 'O' miscellaneous, 'H' holiday or a custom category letter (low byte). */
CALBRIDGE_API int32_t KalSaveOccasion(KalDateValue date, const char *message, int32_t notify, int32_t category,
                                      int32_t flags, const char *user);

/* The same from calendar fields; a day that does not exist (30 February)
 * fails and writes nothing. */
CALBRIDGE_API int32_t KalSaveOccasionEx(int32_t year, int32_t month, int32_t day, int32_t hour, int32_t minute,
                                        const char *message, int32_t notify, int32_t category, int32_t flags,
                                        const char *user);

/* The data folder of `user` (NULL: the default user) into buffer, size bytes
 * with the terminating zero. A user met for the first time is registered with
 * its default folder. Fails, leaving buffer all zero, when the name is not a
 * valid user name or the folder does not fit. */
CALBRIDGE_API int32_t KalGetUserPath(const char *user, char *buffer, int32_t size);

/* The calendar's data folder into buffer, size bytes with the terminating zero. */
CALBRIDGE_API int32_t KalGetProgramPath(char *buffer, int32_t size);

/* Does nothing; lets a host or debugger force the library to load. */
CALBRIDGE_API void LoadForDebug(void);

/* ---- Users ---- */

/* The user who used the calendar last on this account into buffer, or
 * "(default user)" when nobody did. Fails, leaving buffer all zero, when the
 * name and its zero do not fit in size bytes. */
CALBRIDGE_API int32_t KalGetCurrentUser(char *buffer, int32_t size);

/* The registered user names joined by "|" ("Anna|Bob"), empty when there are
 * none. Names longer than 29 bytes are left out; the list stops before a name
 * that would not fit in size bytes with the zero, so it holds whole names. */
CALBRIDGE_API int32_t KalGetUserList(char *buffer, int32_t size);

/* ---- Category names ---- */

/* Names a category code ('S', 'M', 'O', 'H' or a custom letter; low byte of
 * code) for every user: the first 20 bytes of name are kept. */
CALBRIDGE_API int32_t KalSetOccasionName(int32_t code, const char *name);

/* Removes a name given with KalSetOccasionName; 0 when there was none. */
CALBRIDGE_API int32_t KalDeleteOccasionName(int32_t code);

/* The name of a category for the current user into buffer (cut to size - 1
 * bytes, the rest of size zero). 0, with buffer all zero, for a code that has
 * no name of its own: 'O' and custom codes nobody named (the calendar shows
 * "Miscellaneous" for them). */
CALBRIDGE_API int32_t KalGetOccasionName(int32_t code, char *buffer, int32_t size);

/* The same for `user` (NULL: the default user), whose own custom categories
 * count. */
CALBRIDGE_API int32_t KalGetOccasionNameForUser(int32_t code, char *buffer, int32_t size, const char *user);

/* ---- Menu entries ---- */

/* Adds (or replaces) an entry of the calendar's "Programs" menu: caption at
 * most 39 bytes, command at most 259. */
CALBRIDGE_API int32_t KalAddProgram(const char *caption, const char *command);
/* Removes it; 0 when there was none. */
CALBRIDGE_API int32_t KalDeleteProgram(const char *caption);

/* The same for the "Tools" menu. */
CALBRIDGE_API int32_t KalAddTool(const char *caption, const char *command);
CALBRIDGE_API int32_t KalDeleteTool(const char *caption);

/* ---- Scheduled programs ---- */

/* Values of the flags argument of KalAddAutoRun. */
#define KAL_AUTORUN_AT_LOAD 1     /* start when the calendar starts */
#define KAL_AUTORUN_HAS_TIME 2    /* at hour:minute (else any time of the day) */
#define KAL_AUTORUN_BY_DAY 4      /* on day, a day of the month (0-31) */
#define KAL_AUTORUN_BY_WEEKDAYS 8 /* on the days of the mask in day */
/* Bits of the weekday mask. */
#define KAL_SUNDAY 0x40
#define KAL_MONDAY 0x20
#define KAL_TUESDAY 0x10
#define KAL_WEDNESDAY 0x08
#define KAL_THURSDAY 0x04
#define KAL_FRIDAY 0x02
#define KAL_SATURDAY 0x01
/* Values of windowState. */
#define KAL_WINDOW_NORMAL 0
#define KAL_WINDOW_MAXIMIZED 1
#define KAL_WINDOW_MINIMIZED 2
#define KAL_WINDOW_HIDDEN 3

/* Schedules a program. path and parameters (NULL: none) are at most 259
 * bytes each; hour 0-23, minute 0-59, windowState 0-3, day as the flags say.
 * An entry with a time that has already passed today first runs on its next
 * day. */
CALBRIDGE_API int32_t KalAddAutoRun(const char *path, const char *parameters, int32_t flags, int32_t windowState,
                                    int32_t day, int32_t hour, int32_t minute);

/* Removes every scheduled program with this path, compared without regard to
 * case. 0 when nothing is scheduled at all. */
CALBRIDGE_API int32_t KalDeleteAutoRun(const char *path);

/* ---- The occasions of a day ---- */

/* An enumeration, as a pointer-sized number; 0 is none. */
typedef intptr_t KalOccHandle;

/* Collects the occasions of a date for `user` (NULL: the default user), from
 * the user's folder and then from every shared folder of the user, and
 * returns a handle to the first, or 0 when there are none.
 * year 0: the occasions of every year on month/day; month 13 with year 0:
 * those of a day of every month. Another year: the occasions of that year
 * only, and the occurrences of recurring occasions on that date.
 * Later changes to the files are not seen by the handle. */
CALBRIDGE_API KalOccHandle KalOccOpenHandle(int32_t year, int32_t month, int32_t day, const char *user);

/* Delivers the occasion *h stands for and moves *h on to the next one; after
 * the last one *h stays where it is and further calls return 0. message
 * receives the text as strncpy gives it: at most size bytes, the rest of size
 * zero, and no terminating zero when the text has size bytes or more.
 * category and notify are sign-extended. Returns 0, changing nothing, for an
 * unknown or closed handle or a NULL pointer. */
CALBRIDGE_API int32_t KalOccGetNext(KalOccHandle *h, int32_t *hour, int32_t *minute, int32_t *notify, int32_t *category,
                                    char *message, int32_t size);

/* The same, and the occasion's flags: 1 it has a time of day, 2 it repeats on
 * a day of every month, 8 / 16 its notice ahead counts hours / minutes. */
CALBRIDGE_API int32_t KalOccGetNextEx(KalOccHandle *h, int32_t *hour, int32_t *minute, int32_t *notify,
                                      int32_t *category, char *message, int32_t size, int32_t *flags);

/* Frees the whole enumeration; h may be the value KalOccOpenHandle returned or
 * the one KalOccGetNext left in the caller's variable. 0 for 0, an unknown
 * handle or one already closed. */
CALBRIDGE_API int32_t KalOccCloseHandle(KalOccHandle h);

#ifdef __cplusplus
}
#endif

#endif /* CALBRIDGE_H */
