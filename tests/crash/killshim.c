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

int rename(const char *from, const char *to)
{
    if (hit())
        _exit(VT_KILLED_STATUS);
    return NEXT(rename)(from, to);
}

int renameat(int fromDir, const char *from, int toDir, const char *to)
{
    if (hit())
        _exit(VT_KILLED_STATUS);
    return NEXT(renameat)(fromDir, from, toDir, to);
}

int renameat2(int fromDir, const char *from, int toDir, const char *to, unsigned int flags)
{
    if (hit())
        _exit(VT_KILLED_STATUS);
    return NEXT(renameat2)(fromDir, from, toDir, to, flags);
}

int fsync(int fd)
{
    if (hit())
        _exit(VT_KILLED_STATUS);
    return NEXT(fsync)(fd);
}

int fdatasync(int fd)
{
    if (hit())
        _exit(VT_KILLED_STATUS);
    return NEXT(fdatasync)(fd);
}

int ftruncate(int fd, off_t length)
{
    if (hit())
        _exit(VT_KILLED_STATUS);
    return NEXT(ftruncate)(fd, length);
}

int ftruncate64(int fd, off64_t length)
{
    if (hit())
        _exit(VT_KILLED_STATUS);
    return NEXT(ftruncate64)(fd, length);
}

int unlink(const char *path)
{
    if (hit())
        _exit(VT_KILLED_STATUS);
    return NEXT(unlink)(path);
}

int unlinkat(int dir, const char *path, int flags)
{
    if (hit())
        _exit(VT_KILLED_STATUS);
    return NEXT(unlinkat)(dir, path, flags);
}
