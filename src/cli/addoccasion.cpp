/*
 * Turns the arguments of `add` into an occasion record, or into one error text and no record.
 * buildNewOccasion works through them in stages: positionals first, then category, repetition,
 * advance notice and year count, and the first stage that fails sets the error and ends the work.
 * The record is filled at the end, because its date value needs the flags and the stored year that
 * the earlier stages settle. The date, time and month parsers take fixed-width text, so one
 * character too many or too few is refused.
 */
#include "cli/addoccasion.h"

#include <charconv>

#include "cli/cliargs.h"
#include "platform/codepage.h"
#include "platform/localtime.h"
#include "settings/configuration.h"
#include "store/categories.h"
#include "store/occasionfields.h"

namespace vt {
namespace {

// Exactly `width` digits.
std::optional<int> digits(const std::string &text, std::size_t at, std::size_t width)
{
    if (at + width > text.size())
        return std::nullopt;
    int v = 0;
    for (std::size_t i = at; i < at + width; ++i) {
        if (text[i] < '0' || text[i] > '9')
            return std::nullopt;
        v = v * 10 + (text[i] - '0');
    }
    return v;
}

// Accepts a number from 0 to max that fills the whole text. from_chars skips no spaces and takes
// no plus sign, the end check refuses "12x", and a number too big for int comes back as an error
// code.
std::optional<int> wholeNumber(std::string_view text, int max)
{
    int v = 0;
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), v);
    if (text.empty() || ec != std::errc() || end != text.data() + text.size() || v < 0 || v > max)
        return std::nullopt;
    return v;
}

// The largest advance the 16-bit notify field holds (it stores advance + 1).
constexpr int kMaxAdvance = 32766;

} // namespace

std::optional<CliDate> parseCliDate(const std::string &text)
{
    if (text.size() != 10 || text[4] != '-' || text[7] != '-')
        return std::nullopt;
    const auto y = digits(text, 0, 4);
    const auto m = digits(text, 5, 2);
    const auto d = digits(text, 8, 2);
    // The month is checked before daysInMonth is asked about it, so that call gets a month from 1
    // to 12.
    if (!y || !m || !d || *m < 1 || *m > 12 || *d < 1 || *d > daysInMonth(*y, *m))
        return std::nullopt;
    return CliDate{*y, *m, *d};
}

std::optional<CliTime> parseCliTime(const std::string &text)
{
    if (text.size() != 5 || text[2] != ':')
        return std::nullopt;
    const auto h = digits(text, 0, 2);
    const auto m = digits(text, 3, 2);
    if (!h || !m || *h > 23 || *m > 59)
        return std::nullopt;
    return CliTime{*h, *m};
}

std::optional<CliMonth> parseCliMonth(const std::string &text)
{
    if (text.size() != 7 || text[4] != '-')
        return std::nullopt;
    const auto y = digits(text, 0, 4);
    const auto m = digits(text, 5, 2);
    if (!y || !m || *m < 1 || *m > 12)
        return std::nullopt;
    return CliMonth{*y, *m};
}

std::optional<NewOccasion> buildNewOccasion(const CliArgs &args, const Clock &clock, std::string &error)
{
    const auto &pos = args.positionals;
    // Two positionals are DATE TEXT, three are DATE TIME TEXT. An unquoted `2025-03-01 Call Bob`
    // therefore fails on "Call" as a time.
    if (pos.size() < 2 || pos.size() > 3) {
        error = "add takes DATE [TIME] TEXT (quote a text of several words)";
        return std::nullopt;
    }
    const auto date = parseCliDate(pos[0]);
    if (!date || date->year < kMinDisplayedYear || date->year > kMaxDisplayedYear) {
        error = "the date must be YYYY-MM-DD, a day of the years " + std::to_string(kMinDisplayedYear) + " to " +
                std::to_string(kMaxDisplayedYear);
        return std::nullopt;
    }
    std::optional<CliTime> time;
    if (pos.size() == 3) {
        time = parseCliTime(pos[1]);
        if (!time) {
            error = "the time must be HH:MM (00:00 to 23:59)";
            return std::nullopt;
        }
    }
    // The length is checked after conversion, since the limit counts stored bytes: "é" is two
    // bytes in UTF-8 and one in Windows-1252.
    const std::string text = utf8ToCp1252(pos.back());
    if (text.empty()) {
        error = "the text is empty";
        return std::nullopt;
    }
    if (text.size() > kMessageWidth - 1) {
        error = "the text is longer than " + std::to_string(kMessageWidth - 1) + " characters";
        return std::nullopt;
    }

    char category = Category::Miscellaneous;
    if (const auto code = args.value("--category")) {
        const std::string c = utf8ToCp1252(*code);
        if (c.size() != 1 || c[0] == '\0') {
            error = "the category is one character, its code (B, A, S, M, O or a custom code)";
            return std::nullopt;
        }
        category = c[0];
    }

    const bool yearly = args.has("--yearly");
    const bool monthly = args.has("--monthly");
    if (yearly && monthly) {
        error = "--yearly and --monthly exclude each other";
        return std::nullopt;
    }

    int flags = time ? DateFlag::HasTime : 0;
    // The field holds advance + 1, so 1 means an advance of zero, and 2h is stored as 3 with the
    // hours flag. Days are the unit without a flag.
    std::int16_t notify = 1;
    if (const auto advance = args.value("--advance")) {
        const char unit = advance->empty() ? '\0' : advance->back();
        const auto amount = advance->size() >= 2
                                ? wholeNumber(std::string_view(*advance).substr(0, advance->size() - 1), kMaxAdvance)
                                : std::nullopt;
        if (!amount || (unit != 'm' && unit != 'h' && unit != 'd')) {
            error = "--advance takes a number and a unit: 30m, 2h or 3d";
            return std::nullopt;
        }
        // kMaxAdvance + 1 is 32767, the top of int16_t, so the cast keeps the value.
        notify = static_cast<std::int16_t>(*amount + 1);
        if (unit == 'h')
            flags |= DateFlag::AdvanceInHours;
        else if (unit == 'm')
            flags |= DateFlag::AdvanceInMinutes;
    }
    if (monthly)
        flags |= DateFlag::MonthlyByDay;

    int storedYear = date->year;
    if (const auto years = args.value("--years")) {
        const char upper = categoryUpper(category);
        // The comparison goes through categoryUpper, while the record keeps the code as it was
        // typed.
        if (!yearly || (upper != Category::Birthday && upper != Category::Anniversary)) {
            error = "--years counts the years of a --yearly birthday (B) or anniversary (A)";
            return std::nullopt;
        }
        const auto count = wholeNumber(*years, date->year);
        if (!count) {
            error = "--years takes a whole number from 0 to the date's year";
            return std::nullopt;
        }
        storedYear = annualStoredYear(date->year, *count);
    } else if (yearly &&
               (categoryUpper(category) == Category::Birthday || categoryUpper(category) == Category::Anniversary)) {
        // A yearly birthday or anniversary without --years is stored with the no-count year; other
        // occasions keep the year that was typed.
        storedYear = kNoYearCount;
    }

    NewOccasion out;
    out.annual = yearly || monthly;
    auto &r = out.record;
    // Without a time, hour and minute are 0 as for 00:00; the HasTime flag tells the two apart.
    r.date = makeDateValue(storedYear, date->month, date->day, time ? time->hour : 0, time ? time->minute : 0, flags);
    if (!r.date.valid()) {
        // 29 February kept with a year count, or none, in a common year.
        error = "this day cannot be kept as an annual occasion with that year count";
        return std::nullopt;
    }
    // The typed year is passed beside r.date, whose year may by now be a counted one or
    // kNoYearCount.
    r.lastNotified = monthly ? initialLastNotifiedMonthlyByDay(date->day, clock)
                             : initialLastNotified(r.date, date->year, clock);
    r.category = category;
    r.notify = notify;
    r.message = text;
    return out;
}

} // namespace vt
