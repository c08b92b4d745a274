#pragma once

#include <cstdint>
#include <filesystem>
#include <string>

#include "store/occasiondb.h"

namespace vt {

// The "Add Custom Holiday" dialog (202) without its window: one custom
// holiday of the user folder's comhldys.vdb. Texts are UTF-8 as typed.
struct CustomHolidayForm {
    std::int64_t offset = -1; // -1: a new holiday
    std::string name;
    std::string imagePath; // empty = no picture
    int month = 1;         // 1..12
    std::string dayText;   // the "Day:" edit

    enum class Field { None, Name, Month, Day, ImagePath };
};

// A new holiday on the month and day the caller gives (a tile's day, today,
// or January 1).
CustomHolidayForm newCustomHolidayForm(int month, int day);

// The record at `offset` for editing. A record that cannot be read leaves an
// empty form for a new holiday (offset -1), so saving it never writes over
// whatever now sits at that offset; `message` says why.
struct CustomHolidayLoad {
    CustomHolidayForm form;
    std::string message; // empty when loaded
};
CustomHolidayLoad loadCustomHolidayForm(const std::filesystem::path &folder, std::int64_t offset);

// What keeps the dialog open: the exact message and the field to focus.
struct FormProblem {
    std::string message;
    CustomHolidayForm::Field field = CustomHolidayForm::Field::None;
    bool ok() const { return message.empty(); }
};

// The checks before anything is written, in field order: a name, text the
// records can hold, a day that a common year has in the month (February 29
// is refused), and a picture path that names an existing regular file.
FormProblem checkCustomHoliday(const CustomHolidayForm &form);

// Checks and saves; a failure keeps the person's input (nothing is written).
FormProblem saveCustomHolidayForm(const std::filesystem::path &folder, const CustomHolidayForm &form);

namespace HolidayFormMessage {
inline constexpr const char *NoPicture =
    "The image file could not be found. Please choose an existing picture file or leave \"Image Location:\" empty.";
} // namespace HolidayFormMessage

} // namespace vt
