/*
 * A preloaded library that makes a folder behave like a share whose server
 * has gone away: every open of VT_STALL_PATH (a folder, no trailing slash) or of a path
 * under it waits
 * VT_STALL_SECONDS (default 60) before it goes ahead. The production code is
 * not touched; only the process the tests start with LD_PRELOAD sees this.
 */
#define _GNU_SOURCE
#include <dlfcn.h>
#include <fcntl.h>
#include <stdarg.h>
#include <stdlib.h>
#include <string.h>
#include <sys/types.h>
#include <unistd.h>

static const char *g_prefix;
static unsigned g_seconds = 60;

__attribute__((constructor)) static void vt_stallshim_init(void)
{
    const char *p = getenv("VT_STALL_PATH");
    const char *s = getenv("VT_STALL_SECONDS");
    g_prefix = p && *p ? p : NULL;
    if (s && *s)
        g_seconds = (unsigned)atoi(s);
}

static void stallIfShared(const char *path)
{
    const size_t n = g_prefix ? strlen(g_prefix) : 0;
    /* The folder itself and what lies under it, not its namesakes. */
    if (g_prefix && path && strncmp(path, g_prefix, n) == 0 && (path[n] == '\0' || path[n] == '/')) {
        unsigned left = g_seconds;
        while (left > 0)
            left = sleep(left);
    }
}

#define NEXT(name) ((__typeof__(&name))dlsym(RTLD_NEXT, #name))

/* The mode argument is only there with O_CREAT or O_TMPFILE. */
#define MODE_ARG(flags, mode)                                                                                          \
    mode_t mode = 0;                                                                                                   \
    if ((flags) & (O_CREAT | O_TMPFILE)) {                                                                             \
        va_list ap;                                                                                                    \
        va_start(ap, flags);                                                                                           \
        mode = (mode_t)va_arg(ap, int);                                                                                \
        va_end(ap);                                                                                                    \
    }

int open(const char *path, int flags, ...)
{
    MODE_ARG(flags, mode)
    stallIfShared(path);
    return NEXT(open)(path, flags, mode);
}

int open64(const char *path, int flags, ...)
{
    MODE_ARG(flags, mode)
    stallIfShared(path);
    return NEXT(open64)(path, flags, mode);
}

int openat(int dir, const char *path, int flags, ...)
{
    MODE_ARG(flags, mode)
    stallIfShared(path);
    return NEXT(openat)(dir, path, flags, mode);
}

int openat64(int dir, const char *path, int flags, ...)
{
    MODE_ARG(flags, mode)
    stallIfShared(path);
    return NEXT(openat64)(dir, path, flags, mode);
}
