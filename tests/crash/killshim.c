/*
 * A preloaded library for the crash-injection tests: it counts the calls
 * that change files (writes, renames, flushes, truncations, removals) and
 * ends the process with _exit() at the Nth one, before that call happens,
 * as a kill would. The production code is not touched; only the process
 * the tests start with LD_PRELOAD sees this.
 *
 *   VT_KILL_AT=N    end the process at the Nth counted call (unset: count only)
 *   VT_KILL_TORN=1  a write that is hit goes half-way first, as on a full disk
 *
 * Writes to descriptors 0-2 are not counted, so the helper may report errors.
 */
#define _GNU_SOURCE
#include <dlfcn.h>
#include <fcntl.h>
#include <stdio.h>
#include <stdlib.h>
#include <sys/types.h>
#include <sys/uio.h>
#include <unistd.h>

/* The exit status of a process this library ended. */
#define VT_KILLED_STATUS 87

static long g_killAt;
static long g_count;
static int g_torn;

__attribute__((constructor)) static void vt_killshim_init(void)
{
    const char *at = getenv("VT_KILL_AT");
    g_killAt = at ? atol(at) : 0;
    g_torn = getenv("VT_KILL_TORN") != NULL;
}

/* 1 when this call is the one to die at. */
static int hit(void)
{
    return g_killAt > 0 && ++g_count == g_killAt;
}

#define NEXT(name) ((__typeof__(&name))dlsym(RTLD_NEXT, #name))

ssize_t write(int fd, const void *buf, size_t n)
{
    if (fd > 2 && hit()) {
        if (g_torn && n > 1)
            NEXT(write)(fd, buf, n / 2);
        _exit(VT_KILLED_STATUS);
    }
    return NEXT(write)(fd, buf, n);
}

ssize_t pwrite(int fd, const void *buf, size_t n, off_t offset)
{
    if (hit()) {
        if (g_torn && n > 1)
            NEXT(pwrite)(fd, buf, n / 2, offset);
        _exit(VT_KILLED_STATUS);
    }
    return NEXT(pwrite)(fd, buf, n, offset);
}

ssize_t pwrite64(int fd, const void *buf, size_t n, off64_t offset)
{
    if (hit()) {
        if (g_torn && n > 1)
            NEXT(pwrite64)(fd, buf, n / 2, offset);
        _exit(VT_KILLED_STATUS);
    }
    return NEXT(pwrite64)(fd, buf, n, offset);
}

ssize_t writev(int fd, const struct iovec *iov, int count)
{
    if (fd > 2 && hit())
        _exit(VT_KILLED_STATUS);
    return NEXT(writev)(fd, iov, count);
}

/* The calls that are simply counted: the process ends before the Nth. */
#define KILLABLE(type, name, params, args)                                                                             \
    type name params                                                                                                   \
    {                                                                                                                  \
        if (hit())                                                                                                     \
            _exit(VT_KILLED_STATUS);                                                                                   \
        return NEXT(name) args;                                                                                        \
    }

KILLABLE(int, rename, (const char *from, const char *to), (from, to))
KILLABLE(int, renameat, (int fromDir, const char *from, int toDir, const char *to), (fromDir, from, toDir, to))
KILLABLE(int, renameat2, (int fromDir, const char *from, int toDir, const char *to, unsigned int flags),
         (fromDir, from, toDir, to, flags))
KILLABLE(int, fsync, (int fd), (fd))
KILLABLE(int, fdatasync, (int fd), (fd))
KILLABLE(int, ftruncate, (int fd, off_t length), (fd, length))
KILLABLE(int, ftruncate64, (int fd, off64_t length), (fd, length))
KILLABLE(int, unlink, (const char *path), (path))
KILLABLE(int, unlinkat, (int dir, const char *path, int flags), (dir, path, flags))
