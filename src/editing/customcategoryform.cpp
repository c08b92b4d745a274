/*
 * Moves a custom category between its stored Windows-1252 record and the UTF-8 form. Saving
 * refuses an empty name or one that does not convert exactly before the store is called.
 */
#include "editing/customcategoryform.h"

#include "editing/exacttext.h"
#include "platform/codepage.h"
#include "store/categories.h"

namespace vt {

CustomCategoryLoad loadCustomCategoryForm(const std::filesystem::path &folder, std::int64_t offset)
{
    CustomCategoryLoad out;
    const CustomCategoryRead read = readCustomCategory(folder, offset);
    if (!read.result.ok) {
        out.message = read.result.message;
        return out;
    }
    out.form.offset = offset;
    out.form.name = cp1252ToUtf8(read.record.name);
    out.form.color = read.record.color;
    out.form.code = read.record.code;
    return out;
}

std::string saveCustomCategoryForm(const std::filesystem::path &folder, const CustomCategoryForm &form, char *savedCode)
{
    if (!form.canSave())
        return "Please enter a name for the category.";
    const auto name = exactCp1252(form.name);
    if (!name)
        return textNotStorableMessage("category name");
    // The mask clears the top byte, leaving only the three colour bytes.
    const DbResult saved = saveCustomCategory(folder, form.offset, *name, form.color & 0x00FFFFFFu, savedCode);
    // An empty return means success, so a failure without its own text needs this fallback.
    if (!saved.ok)
        return saved.message.empty() ? CategoryMessage::CouldNotAdd : saved.message;
    return {};
}

} // namespace vt
