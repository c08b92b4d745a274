// The calbridge enumeration (KalOccOpenHandle, KalOccGetNext(Ex),
// KalOccCloseHandle) over a user folder, and a shared folder, made of any
// bytes, for any date a caller may ask about. It delivers exactly what the
// folders hold for the day, never writes past the caller's buffer, and a
// closed or finished handle delivers nothing.
#include "fuzzinput.h"

#include <cstring>
#include <fstream>

#include "calbridge.h"
#include "platform/localtime.h"
#include "platform/registry.h"
#include "plugin/occasionenumeration.h"
#include "settings/sharedfolders.h"
#include "store/records.h"

using namespace vt;

namespace {

constexpr const char *kFiles[] = {"vtcal2005.vdb", "vtcal2005.idx", "yearly.vdb",
                                  "yearly.idx",    "recur.vdb",     "shares.vdb"};
// The user whose folder is the workspace's ("user" under the data root).
constexpr const char *kUser = "user";

void writeSharesPointingAt(const std::filesystem::path &folder, const std::filesystem::path &shared)
{
    SharedFolderRecord r;
    r.id = 1;
    r.path = shared.string();
    r.notify = true;
    std::ofstream(folder / SharedFolderList::kFileName, std::ios::binary | std::ios::app) << encodeToBytes(r);
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int *, char ***)
{
    // The library finds its registry and the user's folder under the data root.
    setTimeZone(fuzz::zoneFor(1));
    ::setenv("VANTOREL_HOME", fuzz::Workspace::get().root().c_str(), 1);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    const fuzz::FuzzInput in(data, size, 8);
    auto &ws = fuzz::Workspace::get();
    const auto &folder = in.freshFolder(kFiles);
    if (in.u8(6) & 1) {
        // The same files once more, as a shared folder of the user.
        const auto shared = folder / "shared";
        std::filesystem::create_directories(shared);
        in.writeFiles(shared, kFiles);
        writeSharesPointingAt(folder, shared);
    }

    // Mostly sensible dates, sometimes anything at all.
    const bool wild = in.u8(7) & 1;
    const std::int32_t year = wild ? static_cast<std::int16_t>(in.u16(0)) : (in.u8(0) & 1 ? 2005 : 0);
    const std::int32_t month = wild ? static_cast<std::int8_t>(in.u8(2)) : 1 + in.u8(2) % 13;
    const std::int32_t day = wild ? static_cast<std::int8_t>(in.u8(3)) : 1 + in.u8(3) % 31;
    const std::int32_t bufferSize = in.u8(4) % 200;

    // What the folders hold for the date, as the library's own logic reads it.
    static Registry registry(ws.registryFile());
    const auto expected = bridgeDayOccasions(registry, std::string_view(kUser), DayQuery{year, month, day});

    KalOccHandle h = KalOccOpenHandle(year, month, day, kUser);
    VT_FUZZ_CHECK((h == 0) == expected.empty());
    const KalOccHandle first = h;
    std::vector<char> buffer(static_cast<std::size_t>(bufferSize) + 16, '\x5A');
    std::size_t delivered = 0;
    for (;;) {
        std::int32_t hour = -1, minute = -1, notify = 0, category = 0, flags = -1;
        const bool ex = (delivered + in.u8(5)) % 2 == 0;
        const std::int32_t got = ex ? KalOccGetNextEx(&h, &hour, &minute, &notify, &category, buffer.data(), bufferSize,
                                                      &flags)
                                    : KalOccGetNext(&h, &hour, &minute, &notify, &category, buffer.data(), bufferSize);
        if (got == 0)
            break;
        VT_FUZZ_CHECK(delivered < expected.size());
        const auto &r = expected[delivered];
        VT_FUZZ_CHECK(hour >= 0 && hour <= 23 && minute >= 0 && minute <= 59);
        VT_FUZZ_CHECK(notify == r.notify);
        VT_FUZZ_CHECK(std::strncmp(buffer.data(), r.message.c_str(), static_cast<std::size_t>(bufferSize)) == 0);
        if (ex)
            VT_FUZZ_CHECK(flags >= 0 && flags <= 31);
        for (std::size_t i = static_cast<std::size_t>(bufferSize); i < buffer.size(); ++i)
            VT_FUZZ_CHECK(buffer[i] == '\x5A');
        ++delivered;
    }
    VT_FUZZ_CHECK(delivered == expected.size());
    if (first != 0) {
        std::int32_t a, b, c, d;
        VT_FUZZ_CHECK(KalOccGetNext(&h, &a, &b, &c, &d, buffer.data(), bufferSize) == 0);
        VT_FUZZ_CHECK(KalOccCloseHandle(in.u8(5) & 2 ? first : h) == 1);
        VT_FUZZ_CHECK(KalOccCloseHandle(first) == 0);
        KalOccHandle again = first;
        VT_FUZZ_CHECK(KalOccGetNext(&again, &a, &b, &c, &d, buffer.data(), bufferSize) == 0);
    }
    return 0;
}
