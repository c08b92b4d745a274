// A month page over any folder contents: every line lands on a tile showing
// a date, texts stay within their widths, and the comment and colour files
// read back what was written over whatever they held.
#include "fuzzinput.h"

#include "display/colourstore.h"
#include "display/commenttable.h"
#include "display/monthcontent.h"
#include "platform/localtime.h"
#include "store/datevalue.h"

using namespace vt;

namespace {
// Builds one month page of 2005 from arbitrary files and switches and checks each tile and line,
// then writes a comment, a day colour and a recurring colour into the same folder and reads them
// back. The page is loaded before these writes, so it sees only the input's bytes.
constexpr const char *kFiles[] = {"yearly.vdb",   "yearly.idx",  "vtcal2005.vdb", "vtcal2005.idx",
                                  "monthly.vdb",  "monthly.idx", "recur.vdb",     "weekly.vdb",
                                  "comhldys.vdb", "bg2005.vdb",  "bgroe.vdb",     "comm2005.vdb"};
}

VT_FUZZ_TIME_ZONE(1)

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    const fuzz::FuzzInput in(data, size, 6);
    const auto &folder = in.freshFolder(kFiles);

    MonthRequest request;
    request.userFolder = folder;
    // The first shared folder has an empty path and the second is the user's own folder again, so
    // the same files can be listed twice.
    request.sharedFolders = {{"", true, ""}, {folder, (in.u8(5) & 1) != 0, "again"}};
    request.year = 2005;
    request.month = 1 + in.u8(0) % 12;
    request.switches.weekStartDay = static_cast<std::int16_t>(in.u16(1));
    const std::uint8_t s = in.u8(3);
    request.switches.showAdjacentMonths = s & 1;
    request.switches.showMonthlyOccasions = s & 2;
    request.switches.allowRecurring = s & 4;
    request.switches.showDailyOccasions = s & 8;
    request.switches.showZodiac = s & 16;
    request.switches.useOccasionColors = s & 32;
    request.switches.text.showTime = s & 64;
    request.switches.text.showSourcePrefix = s & 128;
    // Stops at day 28, which every month has.
    request.today = YearMonthDay{2005, request.month, 1 + in.u8(4) % 28};

    const MonthContent c = loadMonth(request);
    // Seven values are allowed, whatever weekStartDay the input gave.
    VT_FUZZ_CHECK(c.grid.start >= -5 && c.grid.start <= 1);
    for (const TileContent &t : c.tiles) {
        VT_FUZZ_CHECK(t.lines.empty() || !t.empty());
        if (!t.empty()) {
            VT_FUZZ_CHECK(t.month >= 1 && t.month <= 12);
            // The year 2005 also serves for tiles of December 2004 and January 2006, as only
            // February's length depends on the year.
            VT_FUZZ_CHECK(t.day >= 1 && t.day <= daysInMonth(2005, t.month));
            VT_FUZZ_CHECK(t.month == request.month || request.switches.showAdjacentMonths);
        }
        int notListed = 0;
        for (const TileLine &l : t.lines) {
            VT_FUZZ_CHECK(l.displayText.size() <= 159);
            // Lines come from folder 0, the user's, or 2, the repeated one; 1 is the shared folder
            // with the empty path.
            VT_FUZZ_CHECK(l.folder >= 0 && l.folder <= 2 && l.folder != 1);
            notListed += l.notListed ? 1 : 0;
            if (l.source == LineSource::Annual || l.source == LineSource::Dated) {
                const auto f = readDateValue(l.date);
                VT_FUZZ_CHECK(f && f->day == t.day);
            }
        }
        VT_FUZZ_CHECK(notListed == t.notListedCount);
    }

    CommentTable table = loadComments(folder, 2005);
    table.setComment(1 + in.u8(0) % 12, "fuzz\ncomment");
    VT_FUZZ_CHECK(saveComments(folder, 2005, table) != CommentSave::Failed);
    // Comparing whole tables shows that the other months' comments survive as well, and that the
    // line break inside the new one does.
    VT_FUZZ_CHECK(loadComments(folder, 2005) == table);

    const int month = 1 + in.u8(4) % 12;
    // The day is not fitted to the month, so a colour for 31 February must be kept too.
    const int day = 1 + in.u8(5) % 31;
    VT_FUZZ_CHECK(SetDayColour(folder, 2005, month, day, 0x00123456));
    VT_FUZZ_CHECK(GetDayColour(folder, 2005, month, day) == 0x00123456);
    // Adding 1 in a wider type gives ids from 1 to 256, never 0.
    const std::int32_t id = 1 + in.u8(2);
    VT_FUZZ_CHECK(SetRecurringColour(folder, id, 0x00654321));
    VT_FUZZ_CHECK(GetRecurringColour(folder, id) == 0x00654321);
    return 0;
}
