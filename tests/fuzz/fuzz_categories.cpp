// occcats.vdb: names and colours of any code, the list, and adding, editing
// and deleting custom categories. A new category never takes a code that
// reads as a built-in one or that another record already has.
#include "fuzzinput.h"

#include "platform/registry.h"
#include "store/categories.h"

using namespace vt;

namespace {
// Runs the custom category functions over a folder whose occcats.vdb holds the input's bytes: it
// reads and looks up first, then adds a category, and last renames and deletes an existing one.
// The records read before the first write are the reference for the later checks, so that reading
// has to stay ahead of the changes.
constexpr const char *kFiles[] = {"occcats.vdb"};

// Steps through the file one record size at a time until a read fails. Records marked deleted are
// included, and a tail shorter than a record is not.
std::vector<CategoryRecord> all(const std::filesystem::path &folder)
{
    std::vector<CategoryRecord> out;
    for (std::int64_t off = 0;; off += CategoryRecord::kSize) {
        const auto r = readCustomCategory(folder, off);
        if (!r.result.ok)
            break;
        out.push_back(r.record);
    }
    return out;
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    const fuzz::FuzzInput in(data, size, 3);
    auto &ws = fuzz::Workspace::get();
    const auto &folder = in.freshFolder(kFiles);
    static Registry registry(ws.registryFile());
    const CategoryColors colors{1, 2, 3, 4, 5, 6};

    const auto records = all(folder);
    VT_FUZZ_CHECK(records.size() == in.files(kFiles)[0].size() / CategoryRecord::kSize);
    const char code = static_cast<char>(in.u8(0));
    CategoryName(code, folder, registry);
    CategoryColor(code, folder, colors);
    for (const auto &r : records) {
        VT_FUZZ_CHECK(r.name.size() <= 43);
        CategoryName(r.code, folder, registry);
    }
    const auto listed = listCustomCategories(folder);
    VT_FUZZ_CHECK(listed.size() <= records.size());

    char saved = 0;
    const auto added = saveCustomCategory(folder, -1, "Fuzz category", 0x123456, &saved);
    if (added.ok) {
        const char upper = categoryUpper(saved);
        // Zero needs its own test: find does not see the literal's terminator, so a zero code
        // would pass the first half.
        VT_FUZZ_CHECK(std::string_view("ABSMOHWDR").find(upper) == std::string_view::npos && upper != 0);
        for (const auto &r : records)
            VT_FUZZ_CHECK(categoryUpper(r.code) != upper);
        VT_FUZZ_CHECK(CategoryName(saved, folder, registry) == "Fuzz category");
    } else {
        // Adding may fail, but then it has to say why.
        VT_FUZZ_CHECK(!added.message.empty());
    }

    if (!records.empty()) {
        // Multiplying by the record size keeps the offset on a record boundary: byte 7 with 3
        // records picks index 1, the second record.
        const auto offset = static_cast<std::int64_t>(in.u8(1) % records.size()) * CategoryRecord::kSize;
        const auto before = readCustomCategory(folder, offset);
        VT_FUZZ_CHECK(saveCustomCategory(folder, offset, "Renamed", 0x654321).ok);
        VT_FUZZ_CHECK(readCustomCategory(folder, offset).record.code == before.record.code);
        VT_FUZZ_CHECK(deleteCustomCategory(folder, offset).ok);
        // A deleted record stays readable at its offset, with only its mark to tell.
        VT_FUZZ_CHECK(readCustomCategory(folder, offset).record.deleted == 1);
    }
    return 0;
}
