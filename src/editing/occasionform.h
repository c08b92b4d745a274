#pragma once

// The add/edit occasion dialog without its window: which record it edits,
// the values its controls start with, the rules between category, occur list
// and "Years", and the save into the dated, annual or monthly pair of a
// folder. Texts are Windows-1252 bytes.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "editing/foldertargets.h"
#include "platform/clock.h"
#include "store/occasiondb.h"
#include "store/occasionfields.h"

namespace vt {

namespace OccasionText {
inline constexpr const char *AddCaption = "Add Occasion";
inline constexpr const char *EditCaption = "Edit Occasion";
inline constexpr const char *NoMessage = "You must insert a message for the occasion.";
inline constexpr const char *InvalidDate = "The date entered is invalid.";
inline constexpr const char *YearsRange = "\"Years\" must be a whole number from 1 to 999, or empty.";
inline constexpr const char *AdvanceRange = "The advance must be a whole number from 0 to 99.";
inline constexpr const char *NotCp1252 =
    "The message holds characters that the calendar files cannot keep. Please change them.";
inline constexpr const char *ThisYearOnly = "Occur this year only.";
inline constexpr const char *EveryYear = "Occur every year.";
inline constexpr const char *UserFolder = "personal (user) folder";
} // namespace OccasionText

// What the controls hold. The message is already in Windows-1252.
struct OccasionInput {
    int month = 1;
    int day = 1;
    bool timeOn = false;
    int hour = 0;
    int minute = 0;
    std::string message;
    bool notifyOn = false;
    std::string advance = "0";
    AdvanceUnit unit = AdvanceUnit::Days;
    int occur = 0;       // 0 this year only (monthly: the nth weekday), 1 every year (monthly: on the day)
    int saveToIndex = 0; // the folder index of the chosen "Save to" entry
    int categoryRadio = 0;
    char customCode = 0;
    std::string years; // the "Years" box

    friend bool operator==(const OccasionInput &, const OccasionInput &) = default;
};

enum class OccasionField { None, Message, Date, Time, Advance, Years, SaveTo, Category };

// What the program remembers of the last save (LastCategory, LastTimeGiven,
// LastSaveTo of the configuration).
struct LastUsed {
    int category = 0;
    bool timeGiven = false;
    int saveTo = 0;
};

struct OccasionSaveResult {
    DbResult result;
    OccasionField focus = OccasionField::None; // where a refused save puts the focus
    LastUsed last;                             // to remember after a save
    int savedMonth = 0;                        // the day whose tile shows the occasion
    int savedDay = 0;
    int savedYear = 0;
};

struct OccasionFormEnv {
    FolderSet folders;
    int shownYear = 0;
    const Clock *clock = nullptr;
    LastUsed last;
    int language = 0;
};

class OccasionForm {
public:
    // A new occasion on (shown year, month, day) in folder `folderIndex`
    // (callers pass LastSaveTo).
    static OccasionForm newOccasion(OccasionFormEnv env, int folderIndex, int month, int day);
    // By record offset in a dated (Year) or annual pair or the monthly pair
    // of the folder; offset -1 makes a new occasion.
    static OccasionForm byOffset(OccasionFormEnv env, int folderIndex, PairKind kind, std::int64_t recordOffset);
    // By content: the first record of the pair with this stored date, message
    // and category. Not found makes a new occasion.
    static OccasionForm byContent(OccasionFormEnv env, int folderIndex, PairKind kind, const DateValue &date,
                                  const std::string &message, char category);
    static OccasionForm monthlyByContent(OccasionFormEnv env, int folderIndex, TimeStamp32 packedDate,
                                         const std::string &message, char category);

    bool editing() const { return m_recordOffset >= 0; }
    bool monthly() const { return m_monthly; }
    const char *caption() const { return editing() ? OccasionText::EditCaption : OccasionText::AddCaption; }
    // A message to show when the record could not be read (the form is then
    // a new occasion).
    const std::string &loadMessage() const { return m_loadMessage; }
    const OccasionInput &initial() const { return m_initial; }
    int folderIndex() const { return m_folder; }
    int shownYear() const { return m_env.shownYear; }
    // The occur list: two entries, the first empty for a monthly-by-day
    // occasion that has no nth-weekday text (the list is then disabled).
    std::vector<std::string> occurEntries() const;
    bool occurListEnabled() const;
    std::vector<FolderChoice> saveToChoices() const;
    bool saveToEnabled() const { return !editing(); }

    // The interplay of the controls.
    bool yearsEnabled(const OccasionInput &in) const;
    // A category radio chosen: the occur entry it implies (or keeps).
    int occurForCategory(const OccasionInput &in) const;
    // The advance controls: on while "Notify me" is checked, and for a monthly
    // occasion only with the every-month-on-the-day entry.
    bool advanceEnabled(const OccasionInput &in) const;
    // Leaving "Years": a text that is not a count from 1 to 999 gives back
    // the previous one.
    static std::string yearsAfterLeaving(const std::string &typed, const std::string &previous);

    // Checks and writes. On success the occasion is on disk; the caller
    // remembers `last`, refreshes the day and posts the reload message.
    OccasionSaveResult save(const OccasionInput &in) const;

private:
    explicit OccasionForm(OccasionFormEnv env) : m_env(std::move(env)) {}
    void startNew(int folderIndex, int month, int day);
    void load(const EditRecord &read);

    OccasionFormEnv m_env;
    int m_folder = 0;
    std::filesystem::path m_path; // the folder an edit was loaded from
    PairKind m_kind = PairKind::Year;
    std::int64_t m_recordOffset = -1;
    std::int64_t m_entryOffset = -1;
    OccasionRecord m_original;
    MonthlyOccasionRecord m_originalMonthly;
    bool m_monthly = false;
    int m_weekday = 0;
    int m_weekOfMonth = 0;
    int m_flags = 0;
    std::string m_loadMessage;
    OccasionInput m_initial;
};

// The year a no-count annual 29 February is kept in: a leap year below the
// birth-year base, which every reader takes as "no count".
inline constexpr int kNoYearCountLeap = 2996;

// "Occur on the 2nd Tuesday.": weeks 2-4 by name, any other week "1st".
std::string weekdayRuleText(int weekOfMonth, int weekday, int language);

} // namespace vt
