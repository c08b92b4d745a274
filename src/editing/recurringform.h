#pragma once

// The "Add Recurring Occasion" dialog without its window: loading a record
// of a folder's recur.vdb by id, the enabling rules of its controls, the
// checks with their exact messages and the 204-byte record it saves.

#include <cstdint>
#include <string>
#include <vector>

#include "editing/foldertargets.h"
#include "editing/occasionform.h"
#include "platform/clock.h"
#include "store/recurring.h"

namespace vt {

namespace RecurringText {
inline constexpr const char *Caption = "Add Recurring Occasion";
inline constexpr const char *UserFolder = "personal (local) folder";
inline constexpr const char *StartAfterEnd = "The start date cannot be greater than the end date";
inline constexpr const char *EveryZero = "The occurrence must be greater than zero.";
inline constexpr const char *EveryRange = "Please enter an integer between 0 and 99.";
} // namespace RecurringText

struct CalendarDay {
    int year = 2000;
    int month = 1;
    int day = 1;
    friend bool operator==(const CalendarDay &, const CalendarDay &) = default;
};

struct RecurringInput {
    CalendarDay start;
    bool endOn = false;
    CalendarDay end;
    bool timeOn = false;
    int hour = 0;
    int minute = 0;
    std::string message; // Windows-1252
    int categoryRadio = 0;
    char customCode = 0;
    std::string years;
    bool notifyOn = false;
    std::string advance = "0";
    int advanceUnit = 0; // 0 days, 1 hours, 2 minutes
    int rule = RecurRule::Every;
    std::string every = "1";
    int unit = RecurUnit::Days;
    int saveToIndex = 0;

    friend bool operator==(const RecurringInput &, const RecurringInput &) = default;
};

enum class RecurringField { None, Start, End, Time, Message, Advance, Every, SaveTo, Category };

struct RecurringSaveResult {
    DbResult result;
    RecurringField focus = RecurringField::None;
    std::int32_t savedId = 0;
    int folderIndex = 0;
    LastUsed last;
};

class RecurringForm {
public:
    // Opens the record with `id` of folder `folderIndex`, or a new occasion
    // for id 0. A record that cannot be read leaves a new occasion and a
    // message to show.
    static RecurringForm open(OccasionFormEnv env, int folderIndex, std::int32_t id);

    bool editing() const { return m_id != 0; }
    std::int32_t id() const { return m_id; }
    int folderIndex() const { return m_folder; }
    const std::string &loadMessage() const { return m_loadMessage; }
    const RecurringInput &initial() const { return m_initial; }
    std::vector<FolderChoice> saveToChoices() const;
    bool saveToEnabled() const { return !editing(); }

    // "Occur on the 2nd Tuesday of every month" for a start date; days 29-31
    // read "1st".
    static std::string nthWeekdayCaption(const CalendarDay &start, int language);
    static bool birthdayAllowed(int rule) { return rule == RecurRule::Annually; }
    static bool everyEnabled(int rule) { return rule == RecurRule::Every; }
    static bool yearsEnabled(int radio) { return radio == 0 || radio == 1; }
    // The category after a rule change: Birthday and Anniversary give way
    // to Special outside "Occur annually".
    static int categoryForRule(int radio, int rule);

    // Checks, then adds or rewrites the record in the folder it was loaded
    // from (a new one in the chosen "Save to" folder).
    RecurringSaveResult save(const RecurringInput &in) const;
    // The record `save` writes for the input, without writing it.
    std::optional<RecurringRecord> build(const RecurringInput &in, RecurringSaveResult &refusal) const;

private:
    explicit RecurringForm(OccasionFormEnv env) : m_env(std::move(env)) {}

    OccasionFormEnv m_env;
    int m_folder = 0;
    std::filesystem::path m_path;
    std::int32_t m_id = 0;
    std::string m_loadMessage;
    RecurringInput m_initial;
};

} // namespace vt
