/*
 * Fills, checks and saves the form for one custom holiday. Loading starts from a new January 1
 * form and overwrites it only when the record was read. Saving runs the full check first and
 * reaches the store only if no problem came back.
 */
#include "editing/customholidayform.h"

#include <charconv>
#include <system_error>

#include "editing/exacttext.h"
#include "platform/codepage.h"
#include "platform/localtime.h"
#include "store/customholidays.h"

namespace vt {
namespace {

using Field = CustomHolidayForm::Field;

// The whole text must be a number: "07" gives 7, while "17a", "+5" and " 5" give nullopt. "-3"
// does parse, so callers must test the range.
std::optional<int> parseDay(const std::string &text)
{
    int day = 0;
    const char *end = text.data() + text.size();
    const auto [ptr, ec] = std::from_chars(text.data(), end, day);
    if (text.empty() || ec != std::errc() || ptr != end)
        return std::nullopt;
    return day;
}

} // namespace

CustomHolidayForm newCustomHolidayForm(int month, int day)
{
    CustomHolidayForm form;
    // Month and day fall back separately, so month 13 with day 5 gives January 5. February 31
    // passes here and is refused by checkCustomHoliday.
    form.month = (month >= 1 && month <= 12) ? month : 1;
    form.dayText = std::to_string(day >= 1 && day <= 31 ? day : 1);
    return form;
}

CustomHolidayLoad loadCustomHolidayForm(const std::filesystem::path &folder, std::int64_t offset)
{
    CustomHolidayLoad out;
    out.form = newCustomHolidayForm(1, 1);
    const CustomHolidayRead read = readCustomHoliday(folder, offset);
    if (!read.result.ok) {
        out.message = read.result.message;
        return out;
    }
    out.form.offset = offset;
    out.form.name = cp1252ToUtf8(read.record.name);
    out.form.imagePath = cp1252ToUtf8(read.record.imagePath);
    out.form.month = (read.record.month >= 1 && read.record.month <= 12) ? read.record.month : 1;
    // The day is shown as stored, even when out of range; the check then refuses it on saving.
    out.form.dayText = std::to_string(read.record.day);
    return out;
}

FormProblem checkCustomHoliday(const CustomHolidayForm &form)
{
    if (form.name.empty())
        return {HolidayMessage::EmptyName, Field::Name};
    if (!exactCp1252(form.name))
        return {textNotStorableMessage("holiday name"), Field::Name};
    // The condition below relies on its order: the day is read only once it has parsed, and
    // daysInMonth gets only months 1 to 12.
    const auto day = parseDay(form.dayText);
    // The date is checked in a common year: a holiday recurs every year.
    if (!day || form.month < 1 || form.month > 12 || *day < 1 || *day > daysInMonth(1001, form.month))
        return {HolidayMessage::InvalidDate, Field::Day};
    if (!form.imagePath.empty()) {
        if (!exactCp1252(form.imagePath))
            return {textNotStorableMessage("image location"), Field::ImagePath};
        // With an error code, a failing file lookup returns false instead of throwing, and so
        // counts as no picture.
        std::error_code ec;
        const std::filesystem::path picture(form.imagePath);
        if (!picture.is_absolute() || !std::filesystem::is_regular_file(picture, ec))
            return {HolidayFormMessage::NoPicture, Field::ImagePath};
    }
    return {};
}

FormProblem saveCustomHolidayForm(const std::filesystem::path &folder, const CustomHolidayForm &form)
{
    FormProblem problem = checkCustomHoliday(form);
    if (!problem.ok())
        return problem;
    const auto name = exactCp1252(form.name);
    const auto path = exactCp1252(form.imagePath);
    // The check above has already converted the name and parsed the day from this same form, so
    // both hold values here.
    const DbResult saved = saveCustomHoliday(folder, form.offset, *name, *path, form.month, *parseDay(form.dayText));
    if (!saved.ok)
        return {saved.message.empty() ? HolidayMessage::CouldNotCreate : saved.message, Field::None};
    return {};
}

} // namespace vt
