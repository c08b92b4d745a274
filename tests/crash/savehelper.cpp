// Performs one save of a crash case: crash_save <case> <data root>. The
// crash-injection test runs it with the kill library preloaded.
#include <cstdio>
#include <exception>

#include "crashcases.h"

int main(int argc, char **argv)
{
    if (argc != 3) {
        std::fprintf(stderr, "usage: crash_save <case> <data root>\n");
        return 2;
    }
    const auto *c = vt::crash::findCrashCase(argv[1]);
    if (!c) {
        std::fprintf(stderr, "crash_save: no case %s\n", argv[1]);
        return 2;
    }
    try {
        return c->save(argv[2]) ? 0 : 1;
    } catch (const std::exception &e) {
        std::fprintf(stderr, "crash_save: %s\n", e.what());
        return 1;
    }
}
