/*
 * Turns the calendar window's position into registry values and back. On closing,
 * placementToSave() builds the values and writePlacement() stores them; on the next start
 * readPlacement() feeds placementToRestore(), which decides whether they can be used.
 */
#include "display/sheetplacement.h"

#include "platform/registry.h"

namespace vt {
namespace {

constexpr int kShortSheetHeight = 494;
constexpr int kButtonRowGrowth = 10;

} // namespace

// Each coordinate goes through 16 bits first, so a negative y cannot spill its sign bits into x.
// For example, 100, 50 packs to 0x00640032, while an x of -8 unpacks as 65528.
std::uint32_t packCorner(int x, int y)
{
    return (static_cast<std::uint32_t>(static_cast<std::uint16_t>(x)) << 16) |
           static_cast<std::uint32_t>(static_cast<std::uint16_t>(y));
}

void unpackCorner(std::uint32_t packed, int &x, int &y)
{
    x = static_cast<int>(packed >> 16);
    y = static_cast<int>(packed & 0xFFFFu);
}

StoredPlacement placementToSave(bool maximized, bool minimized, const SheetRect &remembered)
{
    StoredPlacement p;
    p.maximize = maximized;
    if (maximized || minimized) {
        p.topLeft = 0;
        p.bottomRight = 0;
    } else {
        p.topLeft = packCorner(remembered.left, remembered.top);
        p.bottomRight = packCorner(remembered.right, remembered.bottom);
    }
    return p;
}

PlacementChoice placementToRestore(const StoredPlacement &stored, const SheetRect &current, const ScreenSize &screen)
{
    PlacementChoice choice;
    if (stored.maximize) {
        choice.maximize = true;
        return choice;
    }
    // A bottom right of 0 is what placementToSave() writes for a maximized or minimized window, so
    // it counts as nothing stored. A top left of 0 is a valid corner.
    if (!stored.topLeft || !stored.bottomRight || *stored.bottomRight == 0)
        return choice;
    SheetRect r = current;
    SheetRect saved;
    unpackCorner(*stored.topLeft, saved.left, saved.top);
    unpackCorner(*stored.bottomRight, saved.right, saved.bottom);
    const bool onPrimary = saved.left < screen.fullWidth && saved.top < screen.fullHeight;
    const bool onAny = saved.left < screen.virtualWidth && saved.top < screen.virtualHeight;
    // Only the top left corner is tested against the screens, so a window may extend beyond them.
    // An empty or inverted rectangle is refused, and the current one is used instead.
    if ((onPrimary || onAny) && saved.right > saved.left && saved.bottom > saved.top)
        r = saved;
    // Applies to the stored and the current rectangle alike: a height of 494 becomes 504.
    if (r.bottom - r.top == kShortSheetHeight)
        r.bottom += kButtonRowGrowth;
    choice.rect = r;
    return choice;
}

std::optional<StoredPlacement> readPlacement(Registry &registry)
{
    const auto key = registry.open(RegRoot::User, kProductKey, RegKey::Access::Read);
    if (!key)
        return std::nullopt;
    StoredPlacement p;
    p.maximize = key->queryDWord("Maximize").value_or(0) == 1;
    p.topLeft = key->queryDWord("TopLeft");
    p.bottomRight = key->queryDWord("BottomRight");
    return p;
}

bool writePlacement(Registry &registry, const StoredPlacement &placement)
{
    auto key = registry.open(RegRoot::User, kProductKey);
    if (!key)
        key = registry.create(RegRoot::User, kProductKey);
    if (!key)
        return false;
    bool ok = key->setDWord("Maximize", placement.maximize ? 1 : 0);
    // The write stands before "&& ok" so that it is still attempted after an earlier one has
    // failed, while the failure is kept in the result.
    if (placement.topLeft)
        ok = key->setDWord("TopLeft", *placement.topLeft) && ok;
    if (placement.bottomRight)
        ok = key->setDWord("BottomRight", *placement.bottomRight) && ok;
    return ok;
}

} // namespace vt
