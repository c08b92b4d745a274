#pragma once

#include <cstdint>
#include <filesystem>
#include <string>

namespace vt {

// The "Custom Category" dialog (277) without its window: one record of the
// user folder's occcats.vdb. The name is UTF-8 as typed.
struct CustomCategoryForm {
    std::int64_t offset = -1; // -1: a new category
    std::string name;
    std::uint32_t color = 0; // 0x00BBGGRR
    char code = 0;           // the edited record's code; a new one gets its code on saving

    // "Save" is enabled exactly while there is a name.
    bool canSave() const { return !name.empty(); }
};

// The record at `offset` for editing. A record that cannot be read leaves an
// empty form for a new category (offset -1), so saving never writes over
// what sits at that offset now; `message` is empty when the file could not
// be opened at all (the dialog then stays empty without a word).
struct CustomCategoryLoad {
    CustomCategoryForm form;
    std::string message;
};
CustomCategoryLoad loadCustomCategoryForm(const std::filesystem::path &folder, std::int64_t offset);

// Saves the form; empty on success, else the message to show (the dialog
// stays open with the input). `savedCode` receives the code written.
std::string saveCustomCategoryForm(const std::filesystem::path &folder, const CustomCategoryForm &form,
                                   char *savedCode = nullptr);

} // namespace vt
