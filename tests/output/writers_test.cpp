// The text and HTML layouts, and the output file written whole.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include "output/linereport.h"
#include "output/occasionwriters.h"
#include "output/outputjob.h"
#include "support/testsupport.h"

namespace vt {
namespace {

// Checks the exact bytes of the text and HTML layouts, then the output file, the plan made from
// the day and month boxes, and the pages of the line report. The helpers at the top give the
// layout tests a common base: each takes a copy of layout(), changes what it needs, fills months
// with entry() and passes this function to supply the category names. The writers return strings
// and need no file system; only the output file test works in a temporary folder.
const std::string &namer(int, char code)
{
    // Static because the caller gets a reference. The & and < in the second name show whether the
    // HTML writer escapes category names as well as messages.
    static const std::string birthday = "Birthday";
    static const std::string meeting = "Meeting & <More>";
    return code == 'B' ? birthday : meeting;
}

// The base that the tests alter: 2005, three columns and a footer date of 3/7/05. Everything else
// keeps its default, including the year, month and column headings that the first text test
// expects.
OutputLayout layout()
{
    OutputLayout l;
    l.year = 2005;
    l.columns = {OutputColumn::Day, OutputColumn::Time, OutputColumn::Message};
    l.today = DateFields{2005, 3, 7, 0, 0, 0};
    return l;
}

OutputEntry entry(int day, bool hasTime, int hour, int minute, char category, std::int16_t notify, std::string text)
{
    OutputEntry e;
    // Always dated in March, even for an entry put under another month: the month heading comes
    // from the month passed to the writer, not from this date. The last field is 1 when there is a
    // time.
    e.when = DateFields{2005, 3, day, hour, minute, hasTime ? 1 : 0};
    e.hasTime = hasTime;
    e.category = category;
    e.notify = notify;
    e.message = std::move(text);
    return e;
}

TEST(TextLayout, HeaderMonthsAndFooter)
{
    YearEntries entries;
    // YearEntries is indexed by month number, so 3 is March.
    entries[3] = {entry(5, true, 9, 5, 'M', 1, "Team"), entry(12, false, 0, 0, 'B', 0, "Anna")};
    entries[1] = {entry(1, true, 14, 30, 'B', 0, "New year")};
    OutputLayout l = layout();
    l.columns = {OutputColumn::Day, OutputColumn::Time, OutputColumn::Message, OutputColumn::Occasion,
                 OutputColumn::Notify};
    // The months are written in the order given, here backwards.
    const std::string text = writeOccasions(OutputFormat::Text, l, entries, {3, 2, 1}, namer);
    const std::string heading = "Day  Time       Message                                   Occasion  Notify  \r\n";
    // Each entry starts with its line break instead of ending with one, so a month closes with a
    // further break. An entry without a time shows "none", 14:30 becomes 2:30 PM, and Notify is
    // YES for 1 and blank for 0.
    EXPECT_EQ(text, "Year of 2005\r\n\r\n"
                    "\r\nMarch\r\n\r\n" +
                        heading +
                        "\r\n5    9:05 AM    Team                                      Meeting & <More>  YES     "
                        "\r\n12   none       Anna                                      Birthday          "
                        "\r\n"
                        // February has nothing and writes nothing at all.
                        "\r\nJanuary\r\n\r\n" +
                        heading +
                        "\r\n1    2:30 PM    New year                                  Birthday          "
                        "\r\n"
                        "\r\nhttps://vantorel-calendar.example.org/\r\nCreated 3/7/05");

    // A long message with a line break: its first 40 characters, the break a blank.
    l.columns = {OutputColumn::Message};
    // With these three off, a month is left with its entries only.
    l.displayYear = l.displayMonths = l.defineColumns = false;
    l.use24Hour = true;
    l.dayFirst = true;
    // This makes 8 characters, a CR and LF, and 90 times x. Of the first 40, 8 are text, 2 are the
    // break, each of its characters turned into a blank, and 30 are x; two blanks follow as the
    // column gap.
    const std::string longText = "Line one\r\n" + std::string(90, 'x');
    EXPECT_EQ(textMonth(l, 3, {entry(5, true, 9, 5, 'M', 1, longText)}, namer),
              "\r\nLine one  " + std::string(30, 'x') + "  \r\n");
    // With the day first, 7 March is written 7/3/05.
    EXPECT_EQ(textFooter(l), "\r\nhttps://vantorel-calendar.example.org/\r\nCreated 7/3/05");
}

TEST(HtmlLayout, WidthsBordersAndEscaping)
{
    OutputLayout l = layout();
    // Holds a byte above 127, every character with an HTML entity that is expected below, and a
    // line break that has to become two blanks.
    const std::vector<OutputEntry> march = {entry(5, false, 0, 0, 'M', 1, "Caf\xe9 & <b>\"x\"</b>\r\nnext")};
    const std::string html = htmlMonth(l, 3, march, namer);
    // Day and Time take 12 percent each and Message the remaining 76.
    EXPECT_EQ(html, "\r\n<table width=\"100%\" border=1 cellspacing=2 cellpadding=5>\r\n"
                    "<tr width=\"100%\">\r\n  <td colspan=3><h2>March</h2></td>\r\n</tr>\r\n"
                    "<tr width=\"100%\">\r\n"
                    "  <td width=\"12%\"><b>Day</b></td>\r\n"
                    "  <td width=\"12%\"><b>Time</b></td>\r\n"
                    "  <td width=\"76%\"><b>Message</b></td>\r\n"
                    "</tr>\r\n"
                    "<tr>\r\n"
                    "  <td width=\"12%\">5</td>\r\n"
                    "  <td width=\"12%\">none</td>\r\n"
                    "  <td width=\"76%\">Caf&#233; &amp; &lt;b&gt;&quot;x&quot;&lt;/b&gt;  next</td>\r\n"
                    "</tr>\r\n"
                    "</table> \r\n&nbsp;<br>\r\n");
    // A month without entries gives no table at all, not an empty one.
    EXPECT_EQ(htmlMonth(l, 4, {}, namer), "");

    // Without Message the columns share the width; hidden borders reverse
    // the heading colours; category names are escaped too.
    l.columns = {OutputColumn::Day, OutputColumn::Time, OutputColumn::Occasion};
    l.hideBorders = true;
    // The lowest byte is red, so the value is turned round for HTML: 0x00FFEECC becomes #cceeff
    // and 0x00010203 becomes #030201.
    l.backgroundColor = 0x00FFEECC; // blue FF, green EE, red CC
    l.textColor = 0x00010203;
    l.language = 1;
    const std::string hidden = htmlMonth(l, 3, march, namer);
    EXPECT_NE(hidden.find("border=0"), std::string::npos);
    // The heading row is filled with the text colour, and its letters take the background colour.
    EXPECT_NE(hidden.find("<tr width=\"100%\" bgcolor=\"#030201\">"), std::string::npos) << hidden;
    EXPECT_NE(hidden.find("<td width=\"33%\"><font color=\"#cceeff\"><b>Day</b></font></td>"), std::string::npos);
    EXPECT_NE(hidden.find("<td width=\"33%\">Meeting &amp; &lt;More&gt;</td>"), std::string::npos);
    // Every byte of the file is ASCII.
    for (const char c : hidden + htmlHeader(l) + htmlFooter(l))
        EXPECT_LT(static_cast<unsigned char>(c), 0x80);

    // No columns at all divides by nothing.
    l.columns.clear();
    EXPECT_NE(htmlMonth(l, 3, march, namer).find("<td colspan=0>"), std::string::npos);

    EXPECT_EQ(htmlHeader(layout()), "<html>\r\n<head><title>Year of 2005</title></head>\r\n"
                                    "<body bgcolor=\"#ffffff\" text=\"#000000\">\r\n<h1>Year of 2005</h1>\r\n");
    EXPECT_EQ(htmlFooter(layout()), "\r\n<a href=\"https://vantorel-calendar.example.org/\"><b>Vantorel "
                                    "Calendar</b></a><br>\r\n<i>Created 3/7/05</i>\r\n</body>\r\n</html>");
}

TEST(OutputFile, WrittenWholeOrNotAtAll)
{
    test::TempDataRoot root;
    const auto target = root.path() / "out.txt";
    test::writeFile(target, "earlier");
    // An empty string means success; otherwise the message for the user is returned.
    EXPECT_EQ(writeOutputFile(target, "new"), "");
    EXPECT_EQ(test::readFile(target), "new");

    // The folder loses its write permission while the old file keeps its own. The write must still
    // fail and leave "earlier" in place, which needs the new content to go through a new file in
    // that folder. Write permission is given back afterwards so that the temporary folder can be
    // removed.
    const auto locked = root.path() / "locked";
    std::filesystem::create_directories(locked);
    test::writeFile(locked / "old.htm", "earlier");
    ::chmod(locked.c_str(), 0500);
    // The superuser is not held back by the folder's permissions, so the write would succeed
    // there.
    if (::geteuid() != 0) {
        EXPECT_EQ(writeOutputFile(locked / "old.htm", "new"),
                  "The file (" + (locked / "old.htm").string() + ") could not be created.");
        EXPECT_EQ(test::readFile(locked / "old.htm"), "earlier");
    }
    ::chmod(locked.c_str(), 0700);
    // rfind from position 0 tests only the beginning of the message.
    EXPECT_EQ(writeOutputFile(root.path() / "missing" / "x.txt", "new").rfind("The file (", 0), 0u);

    EXPECT_EQ(withDefaultSuffix("/tmp/year", OutputFormat::Html), "/tmp/year.htm");
    EXPECT_EQ(withDefaultSuffix("/tmp/year", OutputFormat::Text), "/tmp/year.txt");
    // A name that already has a suffix is left alone, even when it is not the default one.
    EXPECT_EQ(withDefaultSuffix("/tmp/year.html", OutputFormat::Html), "/tmp/year.html");
}

TEST(OutputPlan, DaysAreCheckedBeforeMonths)
{
    OutputRequest request;
    request.layout = layout();
    request.selectDays = true;
    // Both boxes are wrong at first, so the result shows which of them is reported.
    request.daysText = "32";
    request.selectMonths = true;
    request.monthsText = "13";
    EXPECT_EQ(planOutput(request).failed, OutputPlan::Failed::Days);
    // Read as 15 once the blank is dropped, so the days pass and the month error comes through.
    request.daysText = "1 5";
    const auto plan = planOutput(request);
    EXPECT_EQ(plan.failed, OutputPlan::Failed::Months);
    EXPECT_EQ(plan.message, "The selected months are invalid. (13)");
    // A repeated month stays in the order list and is not merged.
    request.monthsText = "3,1,3";
    EXPECT_EQ(planOutput(request).order, (std::vector<int>{3, 1, 3}));
    EXPECT_EQ(planOutput(request).collect.filter.days, (std::vector<int>{15}));
}

TEST(LineReport, LinesRunOnToTheNextPage)
{
    OutputLayout l = layout();
    l.columns = {OutputColumn::Day, OutputColumn::Message};
    YearEntries entries;
    for (int d = 1; d <= 4; ++d)
        entries[3].push_back(entry(d, false, 0, 0, 'M', 0, "Item " + std::to_string(d)));
    const auto pages = layoutLineReport(l, entries, {1, 3}, false, 8, namer);
    // Puts the line number before the text, so one comparison covers position and content. Blank
    // lines are not stored; they show only as gaps in the numbers.
    const auto text = [](const ReportPage &page) {
        std::vector<std::string> out;
        for (const auto &line : page)
            out.push_back(std::to_string(line.line) + " " + line.text);
        return out;
    };
    // Year at 1; March's blank line, name at 4, heading at 6, entries from 8.
    ASSERT_EQ(pages.size(), 2u);
    EXPECT_EQ(text(pages[0]), (std::vector<std::string>{"1 Year of 2005", "4 March", "6 " + textHeadingLine(l),
                                                        "8 " + textEntryCells(l, entries[3][0], namer)}));
    EXPECT_EQ(pages[1].size(), 5u); // three entries, then the footer
    // Numbering starts again on each page.
    EXPECT_EQ(pages[1][0].line, 1);
    EXPECT_EQ(pages[1][3].text, ProductWebAddress);
    EXPECT_TRUE(pages[1][3].blue);
    EXPECT_EQ(pages[1][3].line, 6);
    EXPECT_EQ(pages[1][4].text, "Created 3/7/05");

    // A page after every month but the last, even one without entries.
    EXPECT_EQ(layoutLineReport(l, entries, {1, 2, 3}, true, 100, namer).size(), 3u);
}

} // namespace
} // namespace vt
