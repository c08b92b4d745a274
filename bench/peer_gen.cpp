// Writes the same generated occasions as a user folder of this program and
// as a reminder file of `remind`, for the peer benchmark (peer-bench.sh):
//   bench_peer_gen <count> <folder> <remind file> <YYYY-MM-DD>
// Everything before the given day counts as announced already, as in a
// program that has been running all along; the day's occasions are due.
#include <cstdio>
#include <fstream>
#include <iostream>
#include <string>

#include "occasiongen.h"
#include "platform/localtime.h"

int main(int argc, char **argv)
{
    int year = 0, month = 0, day = 0;
    if (argc != 5 || std::sscanf(argv[4], "%d-%d-%d", &year, &month, &day) != 3) {
        std::cerr << "usage: bench_peer_gen <count> <folder> <remind file> <YYYY-MM-DD>\n";
        return 2;
    }
    const auto count = std::stoul(argv[1]);
    const auto midnight = vt::localToEpoch(vt::LocalFields{year, month, day, 0, 0, 0, 0});
    if (!midnight) {
        std::cerr << "bench_peer_gen: no such day " << argv[4] << "\n";
        return 2;
    }
    const auto occasions = vt::bench::generateOccasions(count, year);
    vt::bench::writeOccasionFolder(argv[2], occasions, year, *midnight - 1, *midnight - 1);
    std::ofstream remind(argv[3], std::ios::trunc);
    remind << vt::bench::remindFile(occasions);
    return remind ? 0 : 1;
}
