/*
 * Writes a stored occasion as VEVENT text and makes the UID that identifies it. occasionToVEvent
 * takes the occasion's meaning once and draws the standard properties, the UID and the reminder
 * from it, then adds the kind and the raw record so that the reader can restore the record.
 * occasionUid gives the UID alone, and occasionIdentity gives the text the reader compares to
 * decide whether a carried record still fits.
 */
#include <cstdio>
#include <ctime>

#include "exchange/icaltext.h"
#include "exchange/occasionmeaning.h"
#include "exchange/vevent.h"
#include "platform/codepage.h"

namespace vt {
namespace {

// FNV-1a, 64 bits: a UID needs a short, stable digest, not a secret one.
std::uint64_t fnv1a(std::string_view bytes)
{
    std::uint64_t h = 14695981039346656037ull;
    for (const char c : bytes) {
        // The cast matters: where char is signed, a byte above 127 would be sign-extended and
        // change the digest. Any change to this loop changes the UIDs of occasions already
        // exported.
        h ^= static_cast<unsigned char>(c);
        h *= 1099511628211ull;
    }
    return h;
}

std::string uidFor(std::string_view identity, std::string_view folderTag, int ordinal)
{
    char buf[32];
    std::snprintf(buf, sizeof buf, "%016llx", static_cast<unsigned long long>(fnv1a(identity)));
    std::string uid = buf;
    // The first occasion of an identity gets no number, so its UID does not depend on whether
    // duplicates exist; the second has "-2" before the "@".
    if (ordinal > 1)
        uid += "-" + std::to_string(ordinal);
    uid += "@";
    uid += folderTag;
    uid += ".vantorel-calendar";
    return uid;
}

// What a UID stays the same over: the meaning without the notice, and for a
// recurring occasion its id and first day, so that editing its text or rule
// keeps its UID.
std::string uidIdentity(const StoredOccasion &occasion, const OccasionMeaning &meaning)
{
    if (const auto *r = std::get_if<RecurringRecord>(&occasion.record)) {
        char buf[64];
        // Id 7 with first day 5 March 2024 gives "RECURRING|7|20240305".
        std::snprintf(buf, sizeof buf, "RECURRING|%d|%04d%02d%02d", r->id, meaning.year, meaning.month, meaning.day);
        return buf;
    }
    return meaningText(meaning, false);
}

std::string recordBytes(const StoredOccasion &occasion)
{
    return std::visit([](const auto &r) { return encodeToBytes(r); }, occasion.record);
}

// The record without its trailing zero bytes (most of a text field), which
// the reader puts back.
std::string carriedBytes(const StoredOccasion &occasion)
{
    std::string bytes = recordBytes(occasion);
    // If every byte is zero, nothing is found, npos + 1 wraps to 0 and the whole string is erased.
    bytes.erase(bytes.find_last_not_of('\0') + 1);
    return bytes;
}

std::string utcStamp(std::int64_t seconds)
{
    const std::time_t t = static_cast<std::time_t>(seconds);
    std::tm tm{};
    // The UTC form is needed because the text ends in Z. tm counts years from 1900 and months from
    // 0.
    gmtime_r(&t, &tm);
    char buf[64];
    std::snprintf(buf, sizeof buf, "%04d%02d%02dT%02d%02d%02dZ", tm.tm_year + 1900, tm.tm_mon + 1, tm.tm_mday,
                  tm.tm_hour, tm.tm_min, tm.tm_sec);
    return buf;
}

std::string triggerText(const NotifySetting &notice)
{
    // Zero is a reminder at the start itself. Otherwise the minus sign puts it before the start,
    // and hours and minutes need the T: 2 hours are "-PT2H", 90 minutes "-PT90M", 3 days "-P3D".
    if (notice.advance <= 0)
        return "PT0S";
    const std::string n = std::to_string(notice.advance);
    switch (notice.unit) {
    case AdvanceUnit::Hours: return "-PT" + n + "H";
    case AdvanceUnit::Minutes: return "-PT" + n + "M";
    case AdvanceUnit::Days: break;
    }
    return "-P" + n + "D";
}

} // namespace

std::string occasionUid(const StoredOccasion &occasion, std::string_view folderTag, int ordinal)
{
    std::string problem;
    const auto meaning = meaningOf(occasion, problem);
    // An occasion whose meaning cannot be read still gets a stable UID, from its raw bytes, but
    // there any edit to the record changes it.
    if (!meaning)
        return uidFor(recordBytes(occasion), folderTag, ordinal);
    return uidFor(uidIdentity(occasion, *meaning), folderTag, ordinal);
}

std::string occasionIdentity(const StoredOccasion &occasion)
{
    std::string problem;
    const auto meaning = meaningOf(occasion, problem);
    // Unlike the UID's identity this includes the notice. Empty means no readable meaning, so
    // callers must not treat two empty results as a match.
    return meaning ? meaningText(*meaning, true) : std::string();
}

VEventText occasionToVEvent(const StoredOccasion &occasion, const VEventContext &context)
{
    VEventText out;
    // On failure meaningOf's reason is left in out.problem, and uid and text stay empty.
    const auto m = meaningOf(occasion, out.problem);
    if (!m)
        return out;
    out.uid = uidFor(uidIdentity(occasion, *m), context.folderTag, context.ordinal);

    std::string &t = out.text;
    t.reserve(1024);
    t += "BEGIN:VEVENT\r\n";
    appendContentLine(t, "UID", out.uid);
    appendContentLine(t, "DTSTAMP", utcStamp(context.stamp));
    char start[48];
    if (m->hasTime) {
        // Written without Z or TZID, so it is a floating time that localTimeOf takes over
        // unchanged. Seconds are fixed at 00.
        std::snprintf(start, sizeof start, "%04d%02d%02dT%02d%02d00", m->year, m->month, m->day, m->hour, m->minute);
        appendContentLine(t, "DTSTART", start);
    } else {
        std::snprintf(start, sizeof start, "%04d%02d%02d", m->year, m->month, m->day);
        appendContentLine(t, "DTSTART;VALUE=DATE", start);
    }
    if (!m->rrule.empty())
        appendContentLine(t, "RRULE", m->rrule);
    const std::string summary = escapeText(cp1252ToUtf8(m->message));
    appendContentLine(t, "SUMMARY", summary);
    // A category of 0 writes neither property. The code is written even when the name is unknown,
    // and the reader prefers it to the name.
    if (m->category != 0) {
        if (!context.categoryName.empty())
            appendContentLine(t, "CATEGORIES", escapeText(cp1252ToUtf8(context.categoryName)));
        appendContentLine(t, "X-VANTOREL-CATEGORY", escapeText(cp1252ToUtf8(std::string(1, m->category))));
    }
    appendContentLine(t, "X-VANTOREL-KIND", kindName(m->kind));
    // Needs the kind beside it: the reader looks at the record only when the marked kind is the
    // one it has built.
    appendContentLine(t, "X-VANTOREL-RECORD", base64Encode(carriedBytes(occasion)));
    if (m->notice.on) {
        t += "BEGIN:VALARM\r\nACTION:DISPLAY\r\n";
        appendContentLine(t, "DESCRIPTION", summary);
        appendContentLine(t, "TRIGGER", triggerText(m->notice));
        t += "END:VALARM\r\n";
    }
    t += "END:VEVENT\r\n";
    return out;
}

} // namespace vt
