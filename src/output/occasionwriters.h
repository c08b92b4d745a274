#pragma once

// The text and HTML layouts of output: a header, each month with entries,
// and a footer, built in memory as Windows-1252 (text) or ASCII (HTML) bytes.

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "output/monthcollection.h"
#include "output/outputcolumns.h"
#include "store/datevalue.h"

namespace vt {

// The web address in the footer of every file.
inline constexpr const char *ProductWebAddress = "https://vantorel-calendar.example.org/";

enum class OutputFormat { Text, Html };

struct OutputLayout {
    int year = 0;
    std::vector<OutputColumn> columns; // written, in order
    bool displayYear = true;
    bool displayMonths = true;
    bool defineColumns = true;
    bool use24Hour = false;
    bool dayFirst = false; // DateOrder 1
    int language = 0;      // of the month names
    bool hideBorders = false;
    std::uint32_t backgroundColor = 0xFFFFFF; // COLORREF 0x00BBGGRR
    std::uint32_t textColor = 0x000000;
    DateFields today; // for "Created ..."
};

// The category's shown name for an entry of a folder.
using CategoryNamer = std::function<const std::string &(int folderIndex, char code)>;

// The cells of one entry as the text layout and the printed report write
// them, each padded to its width and followed by two blanks.
std::string textEntryCells(const OutputLayout &layout, const OutputEntry &entry, const CategoryNamer &names);
// The heading line of the columns, without its line end.
std::string textHeadingLine(const OutputLayout &layout);

std::string textHeader(const OutputLayout &layout);
// Nothing for a month without entries.
std::string textMonth(const OutputLayout &layout, int month, const std::vector<OutputEntry> &entries,
                      const CategoryNamer &names);
std::string textFooter(const OutputLayout &layout);

// Every text (messages, category and month names, the address) is escaped:
// & < > " as entities, bytes above 0x7F as numeric character references of
// their Windows-1252 characters, so the file reads the same in any charset.
std::string htmlHeader(const OutputLayout &layout);
std::string htmlMonth(const OutputLayout &layout, int month, const std::vector<OutputEntry> &entries,
                      const CategoryNamer &names);
std::string htmlFooter(const OutputLayout &layout);

// Text escaped for HTML, as above.
std::string htmlEscaped(std::string_view cp1252);

// The whole file: header, the months in `order` (a month listed twice is
// written twice), footer.
std::string writeOccasions(OutputFormat format, const OutputLayout &layout, const YearEntries &entries,
                           const std::vector<int> &order, const CategoryNamer &names);
std::string writeOccasions(OutputFormat format, const OutputLayout &layout, const CollectedYear &year,
                           const std::vector<int> &order, const CategoryNamer &names);

} // namespace vt
