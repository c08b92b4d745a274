/*
 * Reads an iCalendar text twice, line by line, and hands libical one component at a time. check()
 * follows the nesting with a stack of open names and leaves one container calendar per top-level
 * VCALENDAR, filled with its time zones. forEachEvent() starts again from the top, counts the
 * calendars in the same order, and puts each parsed VEVENT into the container of that index while
 * the callback runs. It therefore needs a successful check() on the same text first. Both passes
 * share the reading state in Impl, where rewind() resets the position and nextLine() joins the
 * folded lines that rawLine() delivers.
 */
#include "exchange/icsstream.h"

#include <libical/ical.h>

#include <cerrno>
#include <cstring>
#include <vector>

#include <fcntl.h>

#include "platform/fileio.h"

namespace vt {
namespace {

// A content line longer than this (unfolded) is no calendar's; reading stops
// rather than hold it.
constexpr std::size_t kMaxLine = std::size_t(64) << 20;

bool equalsNoCase(std::string_view a, std::string_view b)
{
    if (a.size() != b.size())
        return false;
    for (std::size_t i = 0; i < a.size(); ++i)
        if (std::tolower(static_cast<unsigned char>(a[i])) != std::tolower(static_cast<unsigned char>(b[i])))
            return false;
    return true;
}

// "BEGIN:X" / "END:X": the name X; empty for other lines.
std::string_view componentName(std::string_view line, std::string_view keyword)
{
    // At least one character must follow the colon, so a bare "BEGIN:" counts as an ordinary line.
    // For "BEGIN:VEVENT" the colon is at index 5 and the name starts at index 6.
    if (line.size() <= keyword.size() + 1 || !equalsNoCase(line.substr(0, keyword.size()), keyword) ||
        line[keyword.size()] != ':')
        return {};
    // Trailing blanks are dropped so that "END:VEVENT " still closes "BEGIN:VEVENT".
    std::string_view name = line.substr(keyword.size() + 1);
    while (!name.empty() && (name.back() == ' ' || name.back() == '\t'))
        name.remove_suffix(1);
    return name;
}

bool isBlank(std::string_view line)
{
    // An empty line is blank too, since the search then finds nothing.
    return line.find_first_not_of(" \t") == std::string_view::npos;
}

using Component = std::unique_ptr<icalcomponent, decltype(&icalcomponent_free)>;

// Parses the lines of one component (its BEGIN to its END) on their own.
class ComponentParser {
public:
    ComponentParser() : m_parser(icalparser_new()) {}
    ~ComponentParser() { icalparser_free(m_parser); }
    ComponentParser(const ComponentParser &) = delete;
    ComponentParser &operator=(const ComponentParser &) = delete;

    // The component once its END line was added.
    icalcomponent *add(std::string &line) { return icalparser_add_line(m_parser, line.data()); }

private:
    // Holds the partly read component between add() calls, so each component needs a parser of its
    // own, fed from its BEGIN line on.
    icalparser *m_parser;
};

} // namespace

// `fromFile` selects the source: `file` and `in` when set, otherwise `bytes` and `at`.
struct IcsEventStream::Impl {
    std::string_view bytes;
    std::filesystem::path file;
    bool fromFile = false;

    // Reading, per pass.
    FILE *in = nullptr;
    std::size_t at = 0;
    std::string pending; // the raw line read ahead to see whether it continues the last
    bool havePending = false;
    // Set on a read error or an overlong line. The line readers only return false at such a point,
    // as at a normal end, so both passes test this after their loop.
    bool failed = false;
    bool tooLong = false;

    // One container calendar per VCALENDAR of the text, with its VTIMEZONEs.
    std::vector<Component> calendars;

    ~Impl() { close(); }

    // Only meaningful once `failed` is set. A text in memory can only fail by being too long, so
    // the message that names the file is for files alone.
    std::string readError() const
    {
        if (tooLong)
            return "a line of the file is longer than any calendar's; nothing was imported";
        return "the file " + file.string() + " could not be read to its end; nothing was imported";
    }

    void close()
    {
        if (in)
            std::fclose(in);
        in = nullptr;
    }

    // Starts a pass from the first byte. `calendars` is left alone, because the second pass needs
    // what the first one stored there.
    bool rewind(std::string &error)
    {
        close();
        at = 0;
        havePending = false;
        failed = false;
        tooLong = false;
        if (!fromFile) {
            // A UTF-8 byte order mark would otherwise stick to the first line and hide its
            // BEGIN:VCALENDAR.
            if (bytes.substr(0, 3) == "\xEF\xBB\xBF")
                at = 3;
            return true;
        }
        // openFile takes regular files only: a pipe or a device would be
        // read once (or never to its end).
        UniqueFd fd = openFile(file, O_RDONLY);
        if (!fd) {
            error = "the file " + file.string() +
                    (errno == ENXIO || errno == EISDIR
                         ? std::string(" is not a regular file")
                         : " could not be read (" + std::string(std::strerror(errno)) + ")") +
                    "; nothing was imported";
            return false;
        }
        in = ::fdopen(fd.get(), "rb");
        // On failure `fd` still holds the descriptor. It is released only after fdopen succeeded,
        // or nothing would close it here.
        if (!in) {
            error = "the file " + file.string() + " could not be read (" + std::strerror(errno) +
                    "); nothing was imported";
            return false;
        }
        (void)fd.release(); // the stream owns it now
        // Without a byte order mark, the one to three bytes just tried belong to the text, so
        // reading goes back to the start. std::rewind also clears the end-of-file mark that a very
        // short file has set.
        if (std::fgetc(in) != 0xEF || std::fgetc(in) != 0xBB || std::fgetc(in) != 0xBF)
            std::rewind(in);
        return true;
    }

    // One raw line without its line end; false at the end of the text.
    bool rawLine(std::string &line)
    {
        line.clear();
        if (!fromFile) {
            if (at >= bytes.size())
                return false;
            const std::size_t end = bytes.find('\n', at);
            line.assign(bytes.substr(at, end == std::string_view::npos ? std::string_view::npos : end - at));
            // Steps past the line feed. "A\r\nB" gives "A" with `at` at 3, then "B" with `at` at
            // 4, then the end; a final line feed adds no empty line.
            at = end == std::string_view::npos ? bytes.size() : end + 1;
        } else {
            char buf[4096];
            bool any = false;
            // fgets delivers at most 4095 characters at a time, so a longer line is put together
            // from several pieces and its size is checked after each.
            while (std::fgets(buf, sizeof buf, in)) {
                any = true;
                line += buf;
                if (!line.empty() && line.back() == '\n')
                    break;
                if (line.size() > kMaxLine) {
                    tooLong = failed = true;
                    return false;
                }
            }
            // fgets returns null both at the end and on an error; only ferror tells them apart.
            if (std::ferror(in))
                failed = true;
            if (!any)
                return false;
            if (!line.empty() && line.back() == '\n')
                line.pop_back();
        }
        // Removed after the line feed, so that lines ending in CR LF and in LF alone read the
        // same.
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        return true;
    }

    // One content line, unfolded (RFC 5545 3.1).
    bool nextLine(std::string &line)
    {
        // Only the first call of a pass, or one at the end of the text, finds no line read ahead.
        if (!havePending && !rawLine(pending))
            return false;
        havePending = false;
        line = std::move(pending);
        std::string next;
        // Whether a line is complete shows only in the next one. "SUMMARY:Lu", " nch",
        // "END:VEVENT" gives "SUMMARY:Lunch" and keeps "END:VEVENT" in `pending`.
        while (rawLine(next)) {
            if (!next.empty() && (next[0] == ' ' || next[0] == '\t')) {
                // Only the first blank marks the fold; further ones belong to the value.
                line.append(next, 1, std::string::npos);
                if (line.size() > kMaxLine) {
                    tooLong = failed = true;
                    return false;
                }
                continue;
            }
            pending = std::move(next);
            havePending = true;
            break;
        }
        return true;
    }
};

IcsEventStream::IcsEventStream(std::string_view bytes) : m_impl(std::make_unique<Impl>())
{
    m_impl->bytes = bytes;
}

IcsEventStream::IcsEventStream(const std::filesystem::path &file) : m_impl(std::make_unique<Impl>())
{
    m_impl->file = file;
    m_impl->fromFile = true;
}

IcsEventStream::~IcsEventStream() = default;

bool IcsEventStream::check(std::string &error)
{
    Impl &d = *m_impl;
    d.calendars.clear();
    if (!d.rewind(error))
        return false;
    const std::string notWhole = "the file is not a whole iCalendar file (it must begin with BEGIN:VCALENDAR and "
                                 "end with END:VCALENDAR); nothing was imported";
    std::vector<std::string> open; // names of the components the line is in
    std::unique_ptr<ComponentParser> zone;
    std::string line;
    while (d.nextLine(line)) {
        if (const auto begin = componentName(line, "BEGIN"); !begin.empty()) {
            // Outside any component only a VCALENDAR may begin.
            if (open.empty() && !equalsNoCase(begin, "VCALENDAR")) {
                error = notWhole;
                return false;
            }
            if (open.empty())
                d.calendars.emplace_back(icalcomponent_new(ICAL_VCALENDAR_COMPONENT), &icalcomponent_free);
            // One open component means directly inside the VCALENDAR. The parts nested in the
            // VTIMEZONE go to the same parser.
            if (open.size() == 1 && equalsNoCase(begin, "VTIMEZONE"))
                zone = std::make_unique<ComponentParser>();
            open.emplace_back(begin);
        } else if (const auto end = componentName(line, "END"); !end.empty()) {
            if (open.empty() || !equalsNoCase(end, open.back())) {
                error = notWhole;
                return false;
            }
            open.pop_back();
        } else if (open.empty() && !isBlank(line)) {
            error = notWhole;
            return false;
        }
        // Runs after the nesting checks, so the parser also gets the BEGIN line that created it.
        // At the END line it yields the zone, which then belongs to the container calendar.
        if (zone) {
            if (icalcomponent *z = zone->add(line)) {
                icalcomponent_add_component(d.calendars.back().get(), z);
                zone.reset();
            }
        }
    }
    // Tested before `open`: a broken read usually leaves components open and would otherwise be
    // reported as a file that is not whole.
    if (d.failed) {
        error = d.readError();
        return false;
    }
    if (!open.empty()) {
        error = notWhole;
        return false;
    }
    // Reached by a text that is empty or holds blank lines only.
    if (d.calendars.empty()) {
        error = "the file could not be read as iCalendar; nothing was imported";
        return false;
    }
    return true;
}

bool IcsEventStream::forEachEvent(const std::function<void(icalcomponent_impl *)> &each, std::string &error)
{
    Impl &d = *m_impl;
    if (!d.rewind(error))
        return false;
    std::size_t depth = 0;
    std::size_t calendar = 0;
    std::unique_ptr<ComponentParser> event;
    std::string line;
    while (d.nextLine(line)) {
        const bool begins = !componentName(line, "BEGIN").empty();
        const bool ends = !componentName(line, "END").empty();
        // The depth is tested before this line's own BEGIN raises it, so 1 means directly inside a
        // VCALENDAR. A VEVENT nested deeper gets no parser.
        if (begins && depth == 1 && equalsNoCase(componentName(line, "BEGIN"), "VEVENT"))
            event = std::make_unique<ComponentParser>();
        if (begins)
            ++depth;
        // Leaving the outermost component moves on to the next container. BEGIN:VCALENDAR makes
        // the depth 1, BEGIN:VEVENT 2, END:VEVENT 1 and END:VCALENDAR 0, so an event is complete
        // before `calendar` advances.
        if (ends && depth > 0 && --depth == 0)
            ++calendar;
        if (!event)
            continue;
        if (icalcomponent *parsed = event->add(line)) {
            event.reset();
            Component owned(parsed, &icalcomponent_free);
            // The index is out of range when check() has not run or the file has gained calendars
            // since.
            if (calendar >= d.calendars.size() || icalcomponent_isa(parsed) != ICAL_VEVENT_COMPONENT)
                continue;
            icalcomponent *container = d.calendars[calendar].get();
            // The event is attached only for the call, so that its time zones can be found. It
            // must be removed again before `owned` frees it, or the container would keep a
            // dangling pointer.
            icalcomponent_add_component(container, parsed);
            each(parsed);
            icalcomponent_remove_component(container, parsed);
        }
    }
    // Events read before the failure have already gone to `each`, so false does not mean that it
    // was not called.
    if (d.failed) {
        error = d.readError();
        return false;
    }
    return true;
}

} // namespace vt
