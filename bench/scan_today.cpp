// One full notification scan over a user folder at the last second of a day,
// printing the text of every occasion it announces, one a line:
//   bench_scan_today <folder> <YYYY-MM-DD>
// The peer benchmark times it as a whole process. The scan marks what it
// announces, as the program does, so a second run prints nothing.
#include <cstdio>
#include <iostream>

#include "platform/dataroot.h"
#include "platform/localtime.h"
#include "platform/registry.h"
#include "support/plainscanhost.h"

namespace {

// Keeps the text of each announced entry, not the entry: the command only
// prints them, and 20,000 whole entries held until the end would be most of
// its memory at 1,000,000 occasions.
class TextHost : public vt::test::PlainScanHost {
public:
    using PlainScanHost::PlainScanHost;
    void announce(vt::NotificationEntry e) override
    {
        out += e.text;
        out += '\n';
    }
    std::string out;
};

} // namespace

int main(int argc, char **argv)
{
    int year = 0, month = 0, day = 0;
    if (argc != 3 || std::sscanf(argv[2], "%d-%d-%d", &year, &month, &day) != 3) {
        std::cerr << "usage: bench_scan_today <folder> <YYYY-MM-DD>\n";
        return 2;
    }
    const auto end = vt::localToEpoch(vt::LocalFields{year, month, day, 23, 59, 59, 0});
    if (!end || vt::ensureDataRoot().empty()) {
        std::cerr << "bench_scan_today: no such day, or no data folder\n";
        return 2;
    }
    TextHost host(argv[1], vt::Registry::defaultFile());
    host.settings.playSound = false;
    const vt::ManualClock clock(*end);
    vt::NotificationScan scan(host, clock);
    scan.RunFullScan();
    std::fwrite(host.out.data(), 1, host.out.size(), stdout);
    return 0;
}
