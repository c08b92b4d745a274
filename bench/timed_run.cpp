// Runs a command once as a whole process and prints how long it took:
//   bench_timed_run <command> [arguments...]
// prints "<wall seconds> <user + system seconds> <peak resident KB>". The
// command's standard output goes to /dev/null.
//
// The peer benchmark times through this rather than through `date` and
// /usr/bin/time around the command: those start two more processes inside
// the measured stretch, some 14 ms on a small machine, which is more than
// either side's whole run at the smaller sizes. Here the stretch is the
// command's start, its run and its exit, and the times come from wait4 in
// microseconds.
#include <fcntl.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <ctime>

namespace {

double seconds(const timespec &t)
{
    return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) / 1e9;
}

double seconds(const timeval &t)
{
    return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_usec) / 1e6;
}

} // namespace

int main(int argc, char **argv)
{
    if (argc < 2) {
        std::fputs("usage: bench_timed_run <command> [arguments...]\n", stderr);
        return 2;
    }
    // posix_spawn rather than fork: the child does not copy this process
    // first, which would count against the command.
    posix_spawn_file_actions_t actions;
    ::posix_spawn_file_actions_init(&actions);
    ::posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
    timespec start{}, end{};
    ::clock_gettime(CLOCK_MONOTONIC, &start);
    pid_t child = 0;
    const int spawned = ::posix_spawnp(&child, argv[1], &actions, nullptr, argv + 1, environ);
    ::posix_spawn_file_actions_destroy(&actions);
    if (spawned != 0) {
        std::fprintf(stderr, "bench_timed_run: cannot run %s: %s\n", argv[1], std::strerror(spawned));
        return 127;
    }
    int status = 0;
    rusage usage{};
    while (::wait4(child, &status, 0, &usage) < 0) {
        if (errno != EINTR) {
            std::perror("bench_timed_run: wait4");
            return 2;
        }
    }
    ::clock_gettime(CLOCK_MONOTONIC, &end);
    std::printf("%.6f %.6f %ld\n", seconds(end) - seconds(start), seconds(usage.ru_utime) + seconds(usage.ru_stime),
                usage.ru_maxrss);
    if (WIFEXITED(status))
        return WEXITSTATUS(status);
    return 1;
}
