// vtcal export --format ics and vtcal import, in-process.
#include <gtest/gtest.h>

#include <sstream>

#include "cli/vtcal.h"
#include "exchangesupport.h"
#include "platform/clock.h"
#include "platform/localtime.h"

namespace vt {
namespace {

// The code starts at -1, so an Outcome that was not filled in cannot pass for success, which is 0.
struct Outcome {
    int code = -1;
    std::string out;
    std::string err;
};

// Calls the command's entry point directly and catches both streams as strings, so no process is
// started and the given clock decides what "now" is.
Outcome run(const std::vector<std::string> &args, const Clock &clock)
{
    std::ostringstream out, err;
    const int code = runVtcal(args, out, err, clock);
    return {code, out.str(), err.str()};
}

// The commands are given no data folder; they work on the one the newest TempDataRoot stands for.
// Creating `second` therefore turns the import towards an empty calendar, while `first` stays
// alive because the exported file lies in it.
TEST(IcsCommands, ExportToAFileAndImportIntoAnotherDataFolder)
{
    test::ScopedTimeZone tz{test::kNewYork};
    const ManualClock clock(localToEpoch(LocalFields{2026, 12, 1, 12, 0, 0}).value());
    const test::TempDataRoot first;
    const auto file = first.path() / "out.ics";
    ASSERT_EQ(run({"add", "2026-12-24", "18:30", "Dinner", "--category", "S", "--advance", "2h"}, clock).code, 0);
    ASSERT_EQ(run({"add", "2026-05-03", "Anna", "--category", "B", "--yearly", "--years", "46"}, clock).code, 0);

    EXPECT_EQ(run({"export", "--format", "txt"}, clock).code, ExitCode::Usage);
    EXPECT_EQ(run({"export", "--format", "ics", "extra"}, clock).code, ExitCode::Usage);
    const auto toStdout = run({"export", "--format", "ics"}, clock);
    ASSERT_EQ(toStdout.code, 0) << toStdout.err;
    // Searching backwards from position 0 can match at the very start alone, so this asks whether
    // the output begins with the header.
    EXPECT_EQ(toStdout.out.rfind("BEGIN:VCALENDAR\r\n", 0), 0u);
    // Covers the "--format=ics" spelling as well; the file must hold exactly what went to standard
    // output.
    const auto toFile = run({"export", "--format=ics", "-o", file.string()}, clock);
    ASSERT_EQ(toFile.code, 0) << toFile.err;
    EXPECT_EQ(test::readFile(file), toStdout.out);
    EXPECT_EQ(test::readWithSecondParser(file, 2), 0);

    const test::TempDataRoot second;
    EXPECT_EQ(run({"import"}, clock).code, ExitCode::Usage);
    // A file that cannot be read is an Error, unlike the missing argument above, which is a Usage
    // fault.
    const auto missing = run({"import", (second.path() / "none.ics").string()}, clock);
    EXPECT_EQ(missing.code, ExitCode::Error);
    EXPECT_NE(missing.err.find("could not be read"), std::string::npos);
    const auto imported = run({"import", file.string()}, clock);
    EXPECT_EQ(imported.code, 0) << imported.err;
    EXPECT_EQ(imported.out, "2 imported, 0 already there, 0 not imported\n");
    // Both occasions are recognised as already stored, and --first-only makes no difference to
    // that.
    EXPECT_EQ(run({"import", file.string(), "--first-only"}, clock).out,
              "0 imported, 2 already there, 0 not imported\n");
    const auto day = run({"day", "2026-12-24"}, clock);
    EXPECT_NE(day.out.find("18:30  Dinner"), std::string::npos) << day.out;
}

} // namespace
} // namespace vt
