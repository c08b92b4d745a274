// shares.vdb: loading the list (paths are only looked at, never written to),
// the paths the enumeration reads, and adding and removing a folder.
#include "fuzzinput.h"

#include "settings/sharedfolders.h"

using namespace vt;

namespace {
constexpr const char *kFiles[] = {"shares.vdb"};
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    const fuzz::FuzzInput in(data, size, 1);
    const auto &folder = in.freshFolder(kFiles);
    const std::size_t records = in.files(kFiles)[0].size() / SharedFolderRecord::kSize;

    SharedFolderList list;
    list.load(folder);
    VT_FUZZ_CHECK(static_cast<std::size_t>(list.count()) == records);
    for (int i = 0; i < list.count(); ++i) {
        const auto *item = list.item(i);
        VT_FUZZ_CHECK(item && item->title.size() <= 30 && item->path.size() <= 261);
        list.displayNameOf(i);
        list.indexOfId(item->id);
    }
    // Fewer paths than records are allowed, so this is an upper limit.
    VT_FUZZ_CHECK(readSharedFolderPaths(folder).size() <= records);

    const auto shared = folder / "shared";
    std::filesystem::create_directories(shared);
    // Adding may be refused; the checks follow only an accepted folder, which must then be the
    // last item and have an id of at least 1.
    const auto added = list.add(shared.string(), "Fuzz", true, false, {});
    if (added.ok) {
        VT_FUZZ_CHECK(list.count() == static_cast<int>(records) + 1);
        const auto *item = list.item(list.count() - 1);
        VT_FUZZ_CHECK(item && item->id >= 1);
        VT_FUZZ_CHECK(list.remove(item->id).ok);
    }
    // With an empty list the remainder would divide by zero. The id may come from the input and
    // occur more than once, so just the success is checked and not the new count.
    if (list.count() > 0)
        VT_FUZZ_CHECK(list.remove(list.item(in.u8(0) % list.count())->id).ok);
    return 0;
}
