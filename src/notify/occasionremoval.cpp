/*
 * Finds the stored record behind a notification entry and deletes it, working out the target
 * afresh from the entry on each removal.
 */
#include "notify/occasionremoval.h"

#include "store/occasiondb.h"

namespace vt {

std::optional<RemovalTarget> removalTargetOf(const NotificationEntry &e)
{
    if (e.kind != NotifyKind::Occasion)
        return std::nullopt;
    const auto pair = datedPairOf(e.source);
    const auto when = readDateValue(e.time);
    if (!pair || !when)
        return std::nullopt;
    return RemovalTarget{*pair, e.text, *when};
}

RemovalResult removeOccasionOf(NotificationEntry &e)
{
    const auto target = removalTargetOf(e);
    if (!target)
        return {false, DbMessage::OccasionNotDeleted};
    // A record whose date cannot be read never matches. An entry for 14 March 09:30 matches a
    // record of that day and minute whatever its year.
    const auto status = deleteFirstOccasionWhere(target->pair, [&](const OccasionRecord &r) {
        const auto f = readDateValue(r.date);
        return f && r.message == target->text && f->month == target->when.month && f->day == target->when.day &&
               f->hour == target->when.hour && f->minute == target->when.minute;
    });
    switch (status) {
    // With its kind changed, removalTargetOf refuses this entry, so a second call cannot delete a
    // duplicate record.
    case DeleteStatus::Removed: e.kind = NotifyKind::Text; return {true, {}};
    case DeleteStatus::TempFailed: return {false, DbMessage::TempFileFailed};
    case DeleteStatus::NotFound:
    case DeleteStatus::CouldNotOpen:
    case DeleteStatus::WriteFailed: break;
    }
    return {false, DbMessage::OccasionNotDeleted};
}

} // namespace vt
