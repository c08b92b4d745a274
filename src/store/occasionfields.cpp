/*
 * Converts between what an editor shows and what a record stores: category radio indexes, notify
 * settings and year counts. These conversions come in pairs that must change together, since one
 * reads what the other writes. The last two functions pick a new record's starting last-notified
 * date from the clock.
 */
#include "store/occasionfields.h"

#include "platform/localtime.h"

namespace vt {

int categoryRadioIndex(char code)
{
    switch (code) {
    case Category::Birthday: return 0;
    case Category::Anniversary: return 1;
    case Category::Special: return 2;
    case Category::Meeting: return 3;
    case Category::Miscellaneous: return 4;
    // Holiday has no button, so 'H' lands here too.
    default: return kCustomCategoryRadio;
    }
}

char categoryForRadio(int index, char customCode)
{
    static constexpr char kCodes[] = {Category::Birthday, Category::Anniversary, Category::Special, Category::Meeting,
                                      Category::Miscellaneous};
    if (index >= 0 && index < kCustomCategoryRadio)
        return kCodes[index];
    return customCode;
}

NotifySetting decodeNotify(std::int16_t notify, int dateFlags)
{
    NotifySetting s;
    s.on = notify > 0;
    s.advance = s.on ? notify - 1 : 0;
    // The unit is decoded even when notify is off; hours win if both flags are set.
    if (dateFlags & DateFlag::AdvanceInHours)
        s.unit = AdvanceUnit::Hours;
    else if (dateFlags & DateFlag::AdvanceInMinutes)
        s.unit = AdvanceUnit::Minutes;
    return s;
}

EncodedNotify encodeNotify(const NotifySetting &s)
{
    EncodedNotify e;
    // The bound keeps advance + 1 within 16 bits: 32766 is stored as 32767, while 32767 or a
    // negative advance leaves notify at 0, off.
    if (s.on && s.advance >= 0 && s.advance < 0x7FFF)
        e.notify = static_cast<std::int16_t>(s.advance + 1);
    if (s.unit == AdvanceUnit::Hours)
        e.unitFlags = DateFlag::AdvanceInHours;
    else if (s.unit == AdvanceUnit::Minutes)
        e.unitFlags = DateFlag::AdvanceInMinutes;
    return e;
}

int annualStoredYear(int shownYear, std::optional<int> count)
{
    if (!count || *count <= 0)
        return kNoYearCount;
    // A count of 30 shown in 2024 stores 3000 + 1994 = 4994, which annualYearCount turns into 31
    // for 2025.
    return kBirthYearBase + (shownYear - *count);
}

std::optional<int> annualYearCount(int storedYear, int shownYear)
{
    if (storedYear <= kNoYearCount)
        return std::nullopt;
    return shownYear - (storedYear - kBirthYearBase);
}

DateValue initialLastNotified(const DateValue &occasionDate, int yearSavedTo, const Clock &clock)
{
    const DateValue now = dateValueFromEpoch(clock.now());
    const auto f = readDateValue(occasionDate);
    if (!f)
        return neverNotified();
    DateFields inYear = *f;
    // An annual record's own year may encode a count, such as 4994, so it is replaced before
    // comparing with now.
    inYear.year = yearSavedTo;
    const auto days = wholeDaysBetween(now, makeDateValue(inYear));
    if (days && *days > 1)
        return now;
    return neverNotified();
}

DateValue initialLastNotifiedMonthlyByDay(int dayOfMonth, const Clock &clock)
{
    const auto t = epochToLocal(clock.now());
    // Strictly less: on the day itself the occasion still starts as never notified.
    if (t && dayOfMonth < t->day)
        return dateValueFromEpoch(clock.now());
    return neverNotified();
}

} // namespace vt
