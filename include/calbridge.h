/*
 * calbridge: put occasions into Vantorel Calendar from another program.
 *
 * Link with -lcalbridge (or load libcalbridge.so at run time). Every text
 * crosses as Windows-1252 bytes ending in a zero, and is stored unchanged.
 * Results are 1 for success and 0 for failure. The functions may be called
 * whether or not the calendar is running; they work on the calendar's data
 * folder ($VANTOREL_HOME, else $XDG_DATA_HOME/vantorel-calendar, else
 * ~/.local/share/vantorel-calendar).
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
#define KAL_SAVE_NO_TIME 1            /* the occasion has no time of day */
#define KAL_SAVE_TELL_PROGRAM 2       /* a running calendar rereads its occasions */
#define KAL_SAVE_ADVANCE_IN_HOURS 8   /* the notice ahead counts hours */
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

#ifdef __cplusplus
}
#endif

#endif /* CALBRIDGE_H */
