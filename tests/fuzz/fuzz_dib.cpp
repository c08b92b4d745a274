// Windows bitmap files: any bytes are either refused or decoded into exactly
// width x height pixels within the reader's limits, and a decoded picture
// decodes again to the same pixels.
#include "fuzzinput.h"

#include "display/dib.h"

using namespace vt;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    const std::string_view bytes(reinterpret_cast<const char *>(data), size);
    CDib dib;
    const CDib::Status status = dib.ReadBytes(bytes);
    if (status != CDib::Status::Ok) {
        VT_FUZZ_CHECK(dib.isNull() && dib.width() == 0 && dib.height() == 0 && dib.palette().empty());
        return 0;
    }
    VT_FUZZ_CHECK(dib.width() > 0 && dib.width() <= CDib::kMaxSide);
    VT_FUZZ_CHECK(dib.height() > 0 && dib.height() <= CDib::kMaxSide);
    VT_FUZZ_CHECK(dib.pixels().size() == std::size_t(dib.width()) * std::size_t(dib.height()));
    VT_FUZZ_CHECK(dib.palette().size() <= 256);
    for (const std::uint32_t p : dib.pixels())
        VT_FUZZ_CHECK((p >> 24) == 0xFF);

    CDib again;
    VT_FUZZ_CHECK(again.ReadBytes(bytes) == CDib::Status::Ok);
    VT_FUZZ_CHECK(again.pixels() == dib.pixels() && again.palette() == dib.palette());
    return 0;
}
