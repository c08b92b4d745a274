// The C exports of libcalbridge.so. Each call opens the registry of the data
// root afresh and keeps nothing between calls; no C++ exception ever reaches
// the calling program.
#include "calbridge.h"

#include <algorithm>
#include <cstring>
#include <optional>
#include <string>
#include <string_view>

#include "platform/clock.h"
#include "platform/dataroot.h"
#include "platform/registry.h"
#include "plugin/occasionbridge.h"
#include "plugin/occasionenumeration.h"
#include "plugin/occasionhandles.h"
#include "plugin/schedulebridge.h"
#include "plugin/userbridge.h"
#include "settings/programlists.h"
#include "settings/scheduledprograms.h"
#include "store/categories.h"
#include "store/records.h"

namespace {

// A caller's user name, read no further than one byte past the longest valid
// name, so an unterminated or overlong name is refused without reading on.
std::optional<std::string_view> userArgument(const char *user)
{
    // NULL gives nullopt, which bridgeUserPath takes as the default user. An empty string gives an
    // empty view instead, so the two cases stay distinct.
    if (!user)
        return std::nullopt;
    return std::string_view(user, ::strnlen(user, 31));
}

// Copies text and its terminator when both fit in size bytes.
bool copyOut(const std::string &text, char *buffer, std::int32_t size)
{
    // The callers have already refused sizes below 1; a negative size would turn into a huge
    // number in this cast. The text "abc" needs size 4; with size 3 nothing is written.
    if (text.size() + 1 > static_cast<std::size_t>(size))
        return false;
    std::memcpy(buffer, text.c_str(), text.size() + 1);
    return true;
}

// A caller's text of at most `max` bytes, read no further than one byte past
// that; nullopt for NULL or a longer text, which is refused rather than cut.
std::optional<std::string_view> textArgument(const char *text, std::size_t max)
{
    if (!text)
        return std::nullopt;
    // Scanning to max + 1 tells a text that just fits from a longer one: with max 10, a 10-byte
    // text passes and an 11-byte one gives length 11 and is refused.
    const std::size_t length = ::strnlen(text, max + 1);
    if (length > max)
        return std::nullopt;
    return std::string_view(text, length);
}

// Copies as much of text as fits in size bytes with its terminator.
void copyCut(std::string_view text, char *buffer, std::int32_t size)
{
    // Needs a size of at least 1, since size 0 would wrap round to a huge count here. With size 4,
    // "Birthday" becomes "Bir" and the terminator.
    const std::size_t n = std::min(text.size(), static_cast<std::size_t>(size) - 1);
    std::memcpy(buffer, text.data(), n);
    buffer[n] = '\0';
}

// A category code is one byte in a record, so the higher bits are dropped, as bridgeSaveOccasion
// does: 0x141 and 0x41 name the same category.
char codeArgument(std::int32_t code)
{
    return static_cast<char>(code & 0xFF);
}

// Turns the result of f into the 1 or 0 of the C interface, with an exception counted as 0. The
// catch has to stay inside: the function is noexcept, so an exception that left it would end the
// calling process.
template <typename F>
std::int32_t guarded(F &&f) noexcept
{
    try {
        return f() ? 1 : 0;
    } catch (...) {
        return 0;
    }
}

// The registry of the data root, which is made first when an outside program
// comes before the calendar ever ran.
struct BridgeRegistry {
    // The order of the two fields matters: root is initialised first, so the folder is made before
    // Registry opens its file there. Swapping the declarations would reverse that, whatever this
    // list says.
    BridgeRegistry() : root(vt::ensureDataRoot()), registry(vt::Registry::defaultFile()) {}
    std::filesystem::path root;
    vt::Registry registry;
};

// guarded() with the registry open; a registry that cannot be opened fails.
template <typename F>
std::int32_t withRegistry(F &&f) noexcept
{
    return guarded([&] {
        BridgeRegistry reg;
        return reg.registry.isOpen() && f(reg.registry);
    });
}

// The name of a category into a buffer that the caller has zero-filled.
bool occasionNameInto(vt::Registry &registry, std::int32_t code, std::optional<std::string_view> user, char *buffer,
                      std::int32_t size)
{
    const auto name = vt::bridgeOccasionName(registry, codeArgument(code), user);
    if (!name)
        return false;
    copyCut(*name, buffer, size);
    return true;
}

// Both texts are checked before the registry opens, so a refused call creates neither the data
// root nor the database.
std::int32_t addEntry(vt::ProgramList list, const char *caption, const char *command)
{
    const auto c = textArgument(caption, vt::kMaxProgramCaption);
    const auto cmd = textArgument(command, vt::kMaxProgramCommand);
    if (!c || !cmd)
        return 0;
    return withRegistry([&](vt::Registry &registry) { return vt::addProgramEntry(registry, list, *c, *cmd); });
}

std::int32_t deleteEntry(vt::ProgramList list, const char *caption)
{
    const auto c = textArgument(caption, vt::kMaxProgramCaption);
    if (!c)
        return 0;
    return withRegistry([&](vt::Registry &registry) { return vt::deleteProgramEntry(registry, list, *c); });
}

// KalOccGetNext and KalOccGetNextEx; `flags` is only written when wanted.
std::int32_t nextOccasion(KalOccHandle *h, int32_t *hour, int32_t *minute, int32_t *notify, int32_t *category,
                          char *message, int32_t size, int32_t *flags, bool wantFlags) noexcept
{
    // The arguments are checked before a record is asked for, so a bad call does not use up an
    // occasion. Size 0 is let through: strncpy then writes nothing, while the other fields are
    // still filled.
    if (!h || !hour || !minute || !notify || !category || !message || size < 0 || (wantFlags && !flags))
        return 0;
    try {
        const auto record = vt::occasionHandles().next(*h);
        if (!record)
            return 0;
        const vt::OccasionDelivery d = vt::deliveryOf(*record);
        *hour = d.hour;
        *minute = d.minute;
        *notify = d.notify;
        *category = d.category;
        // strncpy's form is the documented one: callers size their buffers
        // for it, and a text that fills the buffer is left unterminated.
        std::strncpy(message, record->message.c_str(), static_cast<std::size_t>(size));
        if (wantFlags)
            *flags = d.flags;
        return 1;
    } catch (...) {
        return 0;
    }
}

} // namespace

extern "C" {

CALBRIDGE_API int32_t KalSaveOccasion(KalDateValue date, const char *message, int32_t notify, int32_t category,
                                      int32_t flags, const char *user)
{
    return guarded([&] {
        if (!message || !*message)
            return false;
        BridgeRegistry reg;
        if (!reg.registry.isOpen())
            return false;
        // The message is cut at kMessageWidth - 1 bytes, not refused as textArgument would do: of
        // 200 bytes the first 159 are kept. The view points into the caller's memory until
        // bridgeSaveOccasion copies it into the record.
        const vt::BridgeOccasion occasion{vt::DateValue{date.date, date.status},
                                          std::string_view(message, ::strnlen(message, vt::kMessageWidth - 1)), notify,
                                          category, flags};
        return vt::bridgeSaveOccasion(reg.registry, occasion, userArgument(user), vt::systemClock());
    });
}

CALBRIDGE_API int32_t KalSaveOccasionEx(int32_t year, int32_t month, int32_t day, int32_t hour, int32_t minute,
                                        const char *message, int32_t notify, int32_t category, int32_t flags,
                                        const char *user)
{
    // The seconds are given as 0 because bridgeStoredDate builds the date again with the flag bits
    // in that field.
    const vt::DateValue date = vt::makeDateValue(year, month, day, hour, minute, 0);
    return KalSaveOccasion(KalDateValue{date.date, date.status}, message, notify, category, flags, user);
}

// Asking for a path can also write: when a valid user has none stored, bridgeUserPath works out
// the default and records it in the registry. For "ann" that is the program path plus "/ann".
CALBRIDGE_API int32_t KalGetUserPath(const char *user, char *buffer, int32_t size)
{
    if (!buffer || size < 1)
        return 0;
    // Every byte is zeroed, so size must be the buffer's real size; a call that fails after this
    // leaves an empty string.
    std::memset(buffer, 0, static_cast<std::size_t>(size));
    return guarded([&] {
        const auto name = userArgument(user);
        BridgeRegistry reg;
        if (!reg.registry.isOpen())
            return false;
        const auto path = vt::bridgeUserPath(reg.registry, name);
        return path && !path->empty() && copyOut(*path, buffer, size);
    });
}

CALBRIDGE_API int32_t KalGetProgramPath(char *buffer, int32_t size)
{
    if (!buffer || size < 1)
        return 0;
    buffer[0] = '\0';
    return guarded([&] {
        BridgeRegistry reg;
        // This call still answers when the registry cannot be opened, which is why it does not go
        // through withRegistry. The data root given then is also what bridgeProgramPath falls back
        // to when no path is stored.
        const std::string path = reg.registry.isOpen() ? vt::bridgeProgramPath(reg.registry) : vt::dataRoot().string();
        return !path.empty() && copyOut(path, buffer, size);
    });
}

CALBRIDGE_API void LoadForDebug(void) {}

CALBRIDGE_API int32_t KalGetCurrentUser(char *buffer, int32_t size)
{
    if (!buffer || size < 1)
        return 0;
    std::memset(buffer, 0, static_cast<std::size_t>(size));
    return withRegistry([&](vt::Registry &registry) { return copyOut(vt::bridgeCurrentUser(registry), buffer, size); });
}

CALBRIDGE_API int32_t KalGetUserList(char *buffer, int32_t size)
{
    if (!buffer || size < 1)
        return 0;
    buffer[0] = '\0';
    return withRegistry([&](vt::Registry &registry) {
        // One byte is held back for the terminator: size 100 passes 99 as the limit. copyOut still
        // refuses a list that comes back longer.
        return copyOut(vt::bridgeUserList(registry, static_cast<std::size_t>(size) - 1), buffer, size);
    });
}

CALBRIDGE_API int32_t KalSetOccasionName(int32_t code, const char *name)
{
    if (!name)
        return 0;
    const std::string_view kept(name, ::strnlen(name, vt::kBuiltInCategoryNameMax));
    return withRegistry(
        [&](vt::Registry &registry) { return vt::bridgeSetOccasionName(registry, codeArgument(code), kept); });
}

CALBRIDGE_API int32_t KalDeleteOccasionName(int32_t code)
{
    return withRegistry(
        [&](vt::Registry &registry) { return vt::bridgeDeleteOccasionName(registry, codeArgument(code)); });
}

CALBRIDGE_API int32_t KalGetOccasionName(int32_t code, char *buffer, int32_t size)
{
    if (!buffer || size < 1)
        return 0;
    std::memset(buffer, 0, static_cast<std::size_t>(size));
    return withRegistry([&](vt::Registry &registry) {
        // The string is kept in a local because occasionNameInto only takes a view of it, which
        // must stay valid during the lookup.
        const std::string user = vt::bridgeCurrentUser(registry);
        return occasionNameInto(registry, code, user, buffer, size);
    });
}

CALBRIDGE_API int32_t KalGetOccasionNameForUser(int32_t code, char *buffer, int32_t size, const char *user)
{
    if (!buffer || size < 1)
        return 0;
    std::memset(buffer, 0, static_cast<std::size_t>(size));
    // A NULL user reaches the lookup as nullopt; the current user is not filled in here as
    // KalGetOccasionName does.
    return withRegistry(
        [&](vt::Registry &registry) { return occasionNameInto(registry, code, userArgument(user), buffer, size); });
}

CALBRIDGE_API int32_t KalAddProgram(const char *caption, const char *command)
{
    return addEntry(vt::ProgramList::Programs, caption, command);
}

CALBRIDGE_API int32_t KalDeleteProgram(const char *caption)
{
    return deleteEntry(vt::ProgramList::Programs, caption);
}

CALBRIDGE_API int32_t KalAddTool(const char *caption, const char *command)
{
    return addEntry(vt::ProgramList::Tools, caption, command);
}

CALBRIDGE_API int32_t KalDeleteTool(const char *caption)
{
    return deleteEntry(vt::ProgramList::Tools, caption);
}

CALBRIDGE_API int32_t KalAddAutoRun(const char *path, const char *parameters, int32_t flags, int32_t windowState,
                                    int32_t day, int32_t hour, int32_t minute)
{
    constexpr std::size_t kLongest = vt::kScheduleTextWidth - 1;
    const auto p = textArgument(path, kLongest);
    // NULL parameters count as none and become an empty view, while a NULL path is refused.
    // Parameters that are too long give nullopt and fail the call, just as a long path does.
    const auto params = parameters ? textArgument(parameters, kLongest) : std::string_view();
    if (!p || !params)
        return 0;
    const vt::AutoRunRequest request{*p, *params, flags, windowState, day, hour, minute};
    return withRegistry(
        [&](vt::Registry &registry) { return vt::bridgeAddAutoRun(registry, request, vt::systemClock()); });
}

CALBRIDGE_API int32_t KalDeleteAutoRun(const char *path)
{
    const auto p = textArgument(path, vt::kScheduleTextWidth - 1);
    if (!p)
        return 0;
    return withRegistry([&](vt::Registry &registry) { return vt::bridgeDeleteAutoRun(registry, *p); });
}

// Collects the day's occasions at once and moves them into the handle table, so the registry can
// close here and KalOccGetNext works from that list without reading the files again. It has its
// own try because guarded would reduce the handle to 1.
CALBRIDGE_API KalOccHandle KalOccOpenHandle(int32_t year, int32_t month, int32_t day, const char *user)
{
    try {
        BridgeRegistry reg;
        if (!reg.registry.isOpen())
            return 0;
        auto records = vt::bridgeDayOccasions(reg.registry, userArgument(user), vt::DayQuery{year, month, day});
        return vt::occasionHandles().open(std::move(records));
    } catch (...) {
        return 0;
    }
}

CALBRIDGE_API int32_t KalOccGetNext(KalOccHandle *h, int32_t *hour, int32_t *minute, int32_t *notify, int32_t *category,
                                    char *message, int32_t size)
{
    return nextOccasion(h, hour, minute, notify, category, message, size, nullptr, false);
}

CALBRIDGE_API int32_t KalOccGetNextEx(KalOccHandle *h, int32_t *hour, int32_t *minute, int32_t *notify,
                                      int32_t *category, char *message, int32_t size, int32_t *flags)
{
    return nextOccasion(h, hour, minute, notify, category, message, size, flags, true);
}

CALBRIDGE_API int32_t KalOccCloseHandle(KalOccHandle h)
{
    // KalOccOpenHandle returns 0 when it fails, so closing the result of a failed open is answered
    // without a lookup.
    if (h == 0)
        return 0;
    return guarded([&] { return vt::occasionHandles().close(h); });
}

} // extern "C"
