#pragma once

// The VEVENTs of an iCalendar text, read one at a time, so a large file costs
// the memory of one event and not that of the whole parsed calendar. The
// text comes from memory or straight from a file. A first pass checks that
// the text is whole (BEGIN:VCALENDAR first, every BEGIN closed by its END,
// END:VCALENDAR last) and keeps each calendar's VTIMEZONEs, which may come
// after the events that name them; the second pass parses each VEVENT of a
// calendar's top level on its own with libical, inside a calendar that holds
// those time zones.

#include <cstdio>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <string_view>

struct icalcomponent_impl;

namespace vt {

class IcsEventStream {
public:
    // The text in memory (not copied: it must outlive the stream).
    explicit IcsEventStream(std::string_view bytes);
    // The file, read in lines on each pass.
    explicit IcsEventStream(const std::filesystem::path &file);
    ~IcsEventStream();
    IcsEventStream(const IcsEventStream &) = delete;
    IcsEventStream &operator=(const IcsEventStream &) = delete;

    // The first pass. False with `error` (ending in "nothing was imported")
    // when the text cannot be read or is not whole.
    bool check(std::string &error);

    // The second pass, after check(): `each` gets every VEVENT in file order,
    // parsed, with its time zones in reach; it must not keep the pointer.
    bool forEachEvent(const std::function<void(icalcomponent_impl *)> &each, std::string &error);

private:
    struct Impl;
    std::unique_ptr<Impl> m_impl;
};

} // namespace vt
