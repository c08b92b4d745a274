#include "display/tilecontent.h"

#include <algorithm>

#include "platform/localtime.h"
#include "rules/names.h"
#include "rules/timeformat.h"
#include "store/occasionfields.h"

namespace vt {
namespace {

constexpr std::size_t kTextMax = 159;
constexpr std::size_t kKindLabelMax = 19;

std::string cut(std::string s, std::size_t max)
{
    if (s.size() > max)
        s.resize(max);
    return s;
}

// Messages compare as unsigned bytes, so capitals sort before small letters.
int compareBytes(const std::string &a, const std::string &b)
{
    const std::size_t n = std::min(a.size(), b.size());
    for (std::size_t i = 0; i < n; ++i) {
        const auto x = static_cast<unsigned char>(a[i]);
        const auto y = static_cast<unsigned char>(b[i]);
        if (x != y)
            return x < y ? -1 : 1;
    }
    return a.size() == b.size() ? 0 : (a.size() < b.size() ? -1 : 1);
}

struct TimeKey {
    bool timed = false;
    int hour = 0;
    int minute = 0;
};

TimeKey timeKey(const TileLine &line)
{
    TimeKey k;
    const auto t = readTimeOfDay(line.date);
    if (!t || ((*t % 60) & DateFlag::HasTime) == 0)
        return k;
    k.timed = true;
    k.hour = *t / 3600;
    k.minute = *t / 60 % 60;
    return k;
}

// Whether `a` sorts before `b`, so that a new line goes in front of it.
bool sortsBefore(const TileLine &a, const TileLine &b)
{
    const TimeKey ka = timeKey(a);
    const TimeKey kb = timeKey(b);
    if (ka.timed != kb.timed)
        return !ka.timed;
    if (ka.timed && (ka.hour != kb.hour || ka.minute != kb.minute))
        return ka.hour != kb.hour ? ka.hour < kb.hour : ka.minute < kb.minute;
    return compareBytes(a.message, b.message) < 0;
}

} // namespace

bool TileLine::hasTime() const
{
    const auto f = readDateValue(date);
    return f && (f->second & DateFlag::HasTime) != 0;
}

std::string lineDisplayText(const TileLine &line, const LineTextOptions &options)
{
    // Built in one string: a month page makes one per line, many thousands.
    std::string text;
    if (options.showSourcePrefix && line.source != LineSource::Dated) {
        text.push_back(line.source);
        text.push_back(':');
    }
    // The day is worked out only for the lines that show a year count.
    if (line.category == 'A' || line.category == 'B' || line.category == 'R') {
        // Records saved without a year of birth keep 2999 and show no count.
        const auto f = readDateValue(line.date);
        const auto count = f ? annualYearCount(f->year, options.displayedYear) : std::nullopt;
        if (count && *count > 0) {
            text.push_back('(');
            text += std::to_string(*count);
            text += ") ";
        }
    }
    const auto t = options.showTime ? readTimeOfDay(line.date) : std::nullopt;
    if (t && ((*t % 60) & DateFlag::HasTime) != 0)
        text += formatDateTime(options.use24HourTime ? "%#H:%M" : "%#I:%M %p",
                               LocalFields{2000, 1, 1, *t / 3600, *t / 60 % 60, 0, 0});
    text.push_back(' ');
    text += line.message;
    return cut(std::move(text), kTextMax);
}

void sortLines(TileContent &tile)
{
    // The keys are worked out once per line: decoding a date at every
    // comparison made a busy day's tile cost seconds.
    // The time folds into one number (untimed lines first) and the message
    // is compared in place: char_traits<char> compares as unsigned bytes.
    struct Keyed {
        int time;
        std::string_view message;
        std::size_t index;
    };
    std::vector<Keyed> keyed;
    keyed.reserve(tile.lines.size());
    for (std::size_t i = 0; i < tile.lines.size(); ++i) {
        const TimeKey k = timeKey(tile.lines[i]);
        keyed.push_back({k.timed ? 1 + k.hour * 60 + k.minute : 0, tile.lines[i].message, i});
    }
    std::stable_sort(keyed.begin(), keyed.end(), [](const Keyed &a, const Keyed &b) {
        return a.time != b.time ? a.time < b.time : a.message < b.message;
    });
    std::vector<TileLine> sorted;
    sorted.reserve(tile.lines.size());
    for (const Keyed &k : keyed)
        sorted.push_back(std::move(tile.lines[k.index]));
    tile.lines = std::move(sorted);
}

void addLine(TileContent &tile, TileLine line)
{
    if (line.notListed)
        ++tile.notListedCount;
    auto it = tile.lines.begin();
    while (it != tile.lines.end() && !sortsBefore(line, *it))
        ++it;
    tile.lines.insert(it, std::move(line));
}

std::string moreMessagesText(const TileContent &tile)
{
    return std::to_string(tile.lines.size()) + " msgs";
}

std::string lineTooltip(const TileLine &line)
{
    return line.message;
}

std::string lineKindLabel(const TileLine &line, const std::string &sharedFolderName)
{
    std::string label;
    switch (line.source) {
    case LineSource::Annual: label = "Annual"; break;
    case LineSource::Monthly: label = "Monthly"; break;
    case LineSource::Weekly: label = "Weekly"; break;
    case LineSource::Recurring: label = "Recurring"; break;
    default: break;
    }
    if (line.folder > 0)
        label += sharedFolderName.empty() ? std::string("(Shared)") : sharedFolderName;
    return cut(std::move(label), kKindLabelMax);
}

std::string tileAccessibleName(const TileContent &tile, int language)
{
    if (tile.empty() || tile.month < 1 || tile.month > 12 || tile.year < 1 || tile.day < 1 ||
        tile.day > daysInMonth(tile.year, tile.month))
        return {};
    const int weekday = weekdayOf(tile.year, tile.month, tile.day) + 1;
    return std::string(trimmedName(WeekdayName(weekday, language))) + ", " +
           std::string(trimmedName(MonthName(tile.month, language))) + " " + std::to_string(tile.day) + ", " +
           std::to_string(tile.year);
}

std::string tileAccessibleDescription(const TileContent &tile)
{
    std::string out;
    auto addLineText = [&out](const std::string &s) {
        if (!out.empty())
            out += '\n';
        out += s;
    };
    if (tile.empty())
        return out;
    if (tile.mark.marked() && !tile.mark.name.empty())
        addLineText(tile.mark.name);
    for (const TileLine &line : tile.lines)
        addLineText(std::string(trimmedName(line.displayText)));
    return out;
}

} // namespace vt
