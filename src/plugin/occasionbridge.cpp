#include "plugin/occasionbridge.h"

#include <chrono>
#include <filesystem>
#include <system_error>

#include "platform/dataroot.h"
#include "platform/log.h"
#include "platform/mailbox.h"
#include "settings/registrylayout.h"
#include "settings/username.h"
#include "store/occasiondb.h"
#include "store/occasionfields.h"

namespace vt {
namespace {

// Long enough for a calendar busy with a dialog; short enough that a hung
// calendar never hangs the program that saved.
constexpr std::chrono::seconds kReloadTimeout{5};

} // namespace

std::string bridgeProgramPath(Registry &registry)
{
    if (auto stored = registry.queryString(RegRoot::Machine, kProductKey, RegLayout::ProgramPath);
        stored && !stored->empty())
        return *stored;
    return dataRoot().string();
}

std::optional<std::string> bridgeUserPath(Registry &registry, std::optional<std::string_view> user)
{
    const std::string_view name = user.value_or(kDefaultUserName);
    if (!isValidUserName(name))
        return std::nullopt;
    const std::string keyPath = userKeyPath(name);
    auto key = registry.open(RegRoot::Machine, keyPath);
    if (!key)
        key = registry.create(RegRoot::Machine, keyPath);

    if (key) {
        if (auto stored = givenUserPath(key->queryString(RegLayout::UserPath))) {
            // A relative folder counts from the program folder, as the calendar reads it.
            if (std::filesystem::path(*stored).is_relative())
                return (std::filesystem::path(bridgeProgramPath(registry)) / *stored).string();
            return *stored;
        }
    }
    std::string path = bridgeProgramPath(registry);
    if (name != kDefaultUserName)
        path += "/" + std::string(name);
    // Not stored, the same default is worked out again next time.
    if (key && !key->setString(RegLayout::UserPath, path))
        logDiagnostic("could not record the user folder in the settings");
    return path;
}

DateValue bridgeStoredDate(const DateValue &date, std::int32_t flags)
{
    const auto f = readDateValue(date);
    if (!date.valid() || !f)
        return DateValue{0.0, kDateInvalid};
    const int units = flags & SaveFlag::AdvanceUnits;
    const int second = (flags & SaveFlag::NoTime) ? units : units + DateFlag::HasTime;
    return makeDateValue(f->year, f->month, f->day, f->hour, f->minute, second);
}

bool bridgeSaveOccasion(Registry &registry, const BridgeOccasion &occasion, std::optional<std::string_view> user,
                        const Clock &clock)
{
    if (occasion.message.empty())
        return false;
    const DateValue stored = bridgeStoredDate(occasion.date, occasion.flags);
    const auto fields = readDateValue(stored);
    if (!fields)
        return false;
    OccasionRecord record;
    record.date = stored;
    record.lastNotified = initialLastNotified(stored, fields->year, clock);
    record.category = static_cast<char>(occasion.category & 0xFF);
    record.notify = static_cast<std::int16_t>(occasion.notify & 0xFFFF);
    record.message = std::string(occasion.message.substr(0, kMessageWidth - 1));
    return bridgeAppendOccasion(registry, record, false, user, (occasion.flags & SaveFlag::TellProgram) != 0);
}

bool bridgeAppendOccasion(Registry &registry, const OccasionRecord &record, bool annual,
                          std::optional<std::string_view> user, bool tellProgram)
{
    const auto fields = readDateValue(record.date);
    if (!fields)
        return false;
    // Never a folder relative to whatever the calling program's working
    // directory happens to be.
    const auto folder = bridgeUserPath(registry, user);
    if (!folder || folder->empty() || std::filesystem::path(*folder).is_relative())
        return false;
    std::error_code ec;
    std::filesystem::create_directory(*folder, ec);

    const auto pair = annual ? PairLocation::annual(*folder) : PairLocation::ofYear(*folder, fields->year);
    if (!appendOccasion(pair, record).ok)
        return false;

    // The occasion is saved either way; a calendar that is not running reads
    // it at its next start.
    if (tellProgram && !sendMessage(kMainWindowTitle, WindowMessage{Msg::Reload, 0, 0}, kReloadTimeout))
        logDiagnostic("no running calendar answered the reload after a save");
    return true;
}

} // namespace vt
