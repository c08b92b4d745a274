// The first sync of a user folder of generated occasions (10,000 unless a
// count is given) to a Radicale of its own on 127.0.0.1, then a sync with
// nothing changed: prints the time and the requests of each. Before them,
// the local side's own share: listing the occasions with their hashes and
// writing each as iCalendar text.
//
// The sync makes one PUT per new event over one reused connection, and no
// other request between them. Radicale (3.1.8 in Debian 12) as it comes reads
// every event of the collection on each PUT of a new one (its check that the
// UID is not taken yet) and scans two cache folders, with an fsync per file:
// a first upload there grows with the square of the count (1,000 events in
// 45 s, 10,000 in hours). The test server runs Radicale with a storage that
// keeps the UID check exact but quick (tests/caldav/vt_radicale_storage.py);
// there 10,000 events go up in about 4.5 minutes on two busy cores, and the
// following sync, two requests, takes some 12 s, nearly all of it Radicale
// reading the whole collection for its sync token.
//
// bench_caldav_sync [COUNT] [--local-only]

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <string>

#include "caldav/caldavclient.h"
#include "caldav/radicale.h"
#include "caldav/storecalendar.h"
#include "caldav/syncengine.h"
#include "caldav/syncstate.h"
#include "occasiongen.h"
#include "platform/clock.h"
#include "platform/registry.h"

int main(int argc, char **argv)
{
    using namespace vt;
    const std::size_t count = argc > 1 ? std::strtoul(argv[1], nullptr, 10) : 10000;
    if (!test::RadicaleServer::available()) {
        std::fprintf(stderr, "radicale is not installed (apt-get install radicale)\n");
        return 1;
    }
    char pattern[] = "/tmp/vt-caldav-bench-XXXXXX";
    if (!mkdtemp(pattern))
        return 1;
    const std::filesystem::path root = pattern;
    setenv("VANTOREL_HOME", root.c_str(), 1);
    setenv("TZ", "EST5EDT,M3.2.0,M11.1.0", 1);
    const auto folder = root / "user";
    const ManualClock clock(1796126400); // 2026-12-01
    bench::writeOccasionFolder(folder, bench::generateOccasions(count, 2027), 2027, clock.now());

    {
        Registry registry(root / "registry.db");
        StoreCalendar local(registry, folder, clock);
        const auto start = std::chrono::steady_clock::now();
        const auto listed = local.list();
        std::size_t bytes = 0;
        for (const auto &[uid, hash] : listed ? *listed : std::map<std::string, std::string>{})
            bytes += local.get(uid).value_or("").size();
        const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        std::printf("local side      %zu occasions: %.2f s to list and write as %zu bytes of iCalendar\n",
                    listed ? listed->size() : 0, seconds, bytes);
    }
    if (argc > 2 && std::string(argv[2]) == "--local-only") {
        std::filesystem::remove_all(root);
        return 0;
    }

    test::RadicaleServer server(root / "server");
    std::string error;
    if (!server.start(error)) {
        std::fprintf(stderr, "%s\n", error.c_str());
        return 1;
    }
    Registry registry(root / "registry.db");
    int status = 0;
    for (const char *what : {"first sync", "unchanged sync"}) {
        StoreCalendar local(registry, folder, clock);
        CalDavClient client(server.collectionUrl(), test::RadicaleServer::kUser, test::RadicaleServer::kPassword);
        const auto start = std::chrono::steady_clock::now();
        const SyncReport report = syncCalendar(client, server.collectionUrl(), local, folder / kSyncStateFileName);
        const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        std::printf("%-15s %zu occasions: %.2f s, %d requests, %d sent, %d received%s%s\n", what, count, seconds,
                    report.requests, report.uploaded, report.downloaded,
                    report.ok ? "" : ", FAILED: ", report.error.c_str());
        status |= report.ok ? 0 : 1;
    }
    server.stop();
    std::filesystem::remove_all(root);
    return status;
}
