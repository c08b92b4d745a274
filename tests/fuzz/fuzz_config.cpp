// The configuration file: parsed from any bytes, and loaded the way start-up
// loads it. A file that parses writes back to bytes that parse to the same.
#include "fuzzinput.h"

#include "platform/clock.h"
#include "platform/localtime.h"
#include "platform/registry.h"
#include "settings/configuration.h"
#include "settings/username.h"

using namespace vt;

// Puts the same bytes through configuration reading twice: directly through parseConfigFile, then
// as calendar.cfg through LoadConfiguration. The first half checks that encoding is stable, the
// second that the loaded state has a year in range and a valid notification date even if the
// parser refused the bytes.
VT_FUZZ_TIME_ZONE(1)

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    const std::string_view bytes(reinterpret_cast<const char *>(data), size);
    const ConfigUpgradeValues upgrade{makeDateValue(2005, 6, 15, 12, 0, 0), "/share/vtcalbg.jpg", 0x808080};
    if (const auto parsed = parseConfigFile(bytes, upgrade)) {
        const std::string written = encodeConfigFile(parsed->record, parsed->holidays);
        VT_FUZZ_CHECK(written.size() == kConfigFileSize);
        // Uses the same upgrade values as the first parse, so that they cannot cause a difference.
        const auto again = parseConfigFile(written, upgrade);
        VT_FUZZ_CHECK(again.has_value());
        // Compares the two encodings and not the input, which may differ from what is written, for
        // example in size.
        VT_FUZZ_CHECK(encodeConfigFile(again->record, again->holidays) == written);
    }

    // The loader around the parser: whatever the file, a usable state.
    auto &ws = fuzz::Workspace::get();
    const auto &folder = ws.freshFolder();
    {
        std::FILE *f = std::fopen((folder / "calendar.cfg").c_str(), "wb");
        if (!f)
            return 0;
        std::fwrite(data, 1, size, f);
        // Closing flushes the buffered bytes, so it must come before the load.
        std::fclose(f);
    }
    // The statics are built on the first input and shared by later ones; the state below starts
    // anew each time.
    static Registry registry(ws.registryFile());
    static const ManualClock clock(*localToEpoch(LocalFields{2005, 6, 15, 12, 0, 0, 0}));
    static const SystemLook look;
    const ConfigEnvironment env{registry,
                                clock,
                                look,
                                InstallPaths{ws.root() / "bin" / "calendar", ws.root() / "share",
                                             ws.root() / "autostart"},
                                {}};
    ConfigState state;
    state.programFolder = folder;
    state.currentUser = std::string(kDefaultUserName);
    LoadConfiguration(state, env);
    VT_FUZZ_CHECK(state.DisplayedYear >= kMinDisplayedYear && state.DisplayedYear <= kMaxDisplayedYear);
    VT_FUZZ_CHECK(state.record.SharedLastNotified.valid());
    return 0;
}
