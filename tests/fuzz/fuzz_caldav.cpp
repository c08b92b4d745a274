// What a CalDAV server sends: a multistatus answer (parsed with no entity
// expanded and nothing fetched), and the UID of an event's iCalendar text and
// its copy under another UID.
#include "fuzzinput.h"

#include "caldav/davxml.h"
#include "caldav/icstext.h"

using namespace vt;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    const std::string_view bytes(reinterpret_cast<const char *>(data), size);
    std::string error;
    if (const auto ms = parseMultistatus(bytes, error)) {
        for (const auto &r : ms->responses)
            VT_FUZZ_CHECK(r.href.size() <= size);
    } else {
        VT_FUZZ_CHECK(!error.empty());
    }
    const auto uid = icsEventUid(bytes);
    const auto copy = icsWithUid(bytes, "fuzz-copy");
    VT_FUZZ_CHECK(uid.has_value() == copy.has_value());
    if (copy)
        VT_FUZZ_CHECK(icsEventUid(*copy) == std::optional<std::string>("fuzz-copy"));
    return 0;
}
