#pragma once

#include <cstdint>
#include <optional>

#include "platform/clock.h"
#include "store/datevalue.h"

namespace vt {

// Category codes of the built-in categories; every other character is a
// custom category.
namespace Category {
constexpr char Birthday = 'B';
constexpr char Anniversary = 'A';
constexpr char Special = 'S';
constexpr char Meeting = 'M';
constexpr char Miscellaneous = 'O';
constexpr char Holiday = 'H';
} // namespace Category

// The editors' category radio buttons: Birthday, Anniversary, Special,
// Meeting, Miscellaneous are 0-4; 5 is the custom choice.
constexpr int kCustomCategoryRadio = 5;
int categoryRadioIndex(char code);
// The code for a radio index; index 5 (and anything out of range) takes
// `customCode`, the code chosen in the custom-category list.
char categoryForRadio(int index, char customCode);

// The notify field: 0 = off, n > 0 = on with an advance of n - 1 units; the
// unit lives in the DateFlags of the same occasion's date.
enum class AdvanceUnit { Days, Hours, Minutes };

struct NotifySetting {
    bool on = false;
    int advance = 0;
    AdvanceUnit unit = AdvanceUnit::Days;
    friend bool operator==(const NotifySetting &, const NotifySetting &) = default;
};

NotifySetting decodeNotify(std::int16_t notify, int dateFlags);

struct EncodedNotify {
    std::int16_t notify = 0;
    int unitFlags = 0; // 0, DateFlag::AdvanceInHours or DateFlag::AdvanceInMinutes
};
EncodedNotify encodeNotify(const NotifySetting &setting);

// Year counts of annual birthdays and anniversaries, kept in the year of the
// stored date: 3000 + year of birth, or 2999 for no count.
constexpr int kBirthYearBase = 3000;
constexpr int kNoYearCount = 2999;
// The stored year for a count shown as `count` in `shownYear`; no count (or a
// count of 0 or less) gives kNoYearCount.
int annualStoredYear(int shownYear, std::optional<int> count);
// The count to show in `shownYear`, nullopt when the record keeps none.
std::optional<int> annualYearCount(int storedYear, int shownYear);

// The last-notified date a new dated or annual record starts with: its own
// date and time taken in `yearSavedTo`; when more than one whole day lies
// between that moment and now, now (an occasion entered well after it fell is
// not announced); otherwise never notified.
DateValue initialLastNotified(const DateValue &occasionDate, int yearSavedTo, const Clock &clock);
// The same for an occasion repeating on a day of every month: now when that
// day of the month has already passed this month, else never notified.
DateValue initialLastNotifiedMonthlyByDay(int dayOfMonth, const Clock &clock);

} // namespace vt
