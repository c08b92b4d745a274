// The C exports of libcalbridge.so. Each call opens the registry of the data
// root afresh and keeps nothing between calls; no C++ exception ever reaches
// the calling program.
#include "calbridge.h"

#include <cstring>
#include <optional>
#include <string>
#include <string_view>

#include "platform/clock.h"
#include "platform/dataroot.h"
#include "platform/registry.h"
#include "plugin/occasionbridge.h"
#include "store/records.h"

namespace {

// A caller's user name, read no further than one byte past the longest valid
// name, so an unterminated or overlong name is refused without reading on.
std::optional<std::string_view> userArgument(const char *user)
{
    if (!user)
        return std::nullopt;
    return std::string_view(user, ::strnlen(user, 31));
}

// Copies text and its terminator when both fit in size bytes.
bool copyOut(const std::string &text, char *buffer, std::int32_t size)
{
    if (text.size() + 1 > static_cast<std::size_t>(size))
        return false;
    std::memcpy(buffer, text.c_str(), text.size() + 1);
    return true;
}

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
    BridgeRegistry() : root(vt::ensureDataRoot()), registry(vt::Registry::defaultFile()) {}
    std::filesystem::path root;
    vt::Registry registry;
};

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
        const vt::BridgeOccasion occasion{vt::DateValue{date.date, date.status},
                                          std::string_view(message, ::strnlen(message, vt::kMessageWidth - 1)),
                                          notify, category, flags};
        return vt::bridgeSaveOccasion(reg.registry, occasion, userArgument(user), vt::systemClock());
    });
}

CALBRIDGE_API int32_t KalSaveOccasionEx(int32_t year, int32_t month, int32_t day, int32_t hour, int32_t minute,
                                        const char *message, int32_t notify, int32_t category, int32_t flags,
                                        const char *user)
{
    const vt::DateValue date = vt::makeDateValue(year, month, day, hour, minute, 0);
    return KalSaveOccasion(KalDateValue{date.date, date.status}, message, notify, category, flags, user);
}

CALBRIDGE_API int32_t KalGetUserPath(const char *user, char *buffer, int32_t size)
{
    if (!buffer || size < 1)
        return 0;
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
        const std::string path =
            reg.registry.isOpen() ? vt::bridgeProgramPath(reg.registry) : vt::dataRoot().string();
        return !path.empty() && copyOut(path, buffer, size);
    });
}

CALBRIDGE_API void LoadForDebug(void) {}

} // extern "C"
