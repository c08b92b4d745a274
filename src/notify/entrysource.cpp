/*
 * Answers where an entry came from by looking at the alternative its source variant holds: a short
 * name, a folder, or the pair location when the source is a year or annual pair.
 */
#include "notify/entrysource.h"

namespace vt {
namespace {

// Merges several lambdas into one visitor whose call operators overload each other, so std::visit
// picks by the alternative's type.
template <class... F>
struct Overloaded : F... {
    using F::operator()...;
};
template <class... F>
Overloaded(F...) -> Overloaded<F...>;

std::string withoutExtension(const std::filesystem::path &fileName)
{
    return fileName.stem().string();
}

} // namespace

std::string sourceName(const EntrySource &source)
{
    return std::visit(Overloaded{
                          [](std::monostate) { return std::string(); },
                          [](const PairLocation &p) { return p.baseName(); },
                          [](const EventSource &e) { return withoutExtension(eventFileName(e.file)); },
                          [](const RecurringSource &r) { return std::to_string(r.id); },
                          [](const SnoozeSource &) { return std::string("snooze"); },
                      },
                      source);
}

std::filesystem::path sourceFolder(const EntrySource &source)
{
    // The non-template monostate lambda wins over the generic one, which needs a folder member in
    // every other alternative.
    return std::visit(Overloaded{
                          [](std::monostate) { return std::filesystem::path(); },
                          [](const auto &s) { return s.folder; },
                      },
                      source);
}

std::optional<PairLocation> datedPairOf(const EntrySource &source)
{
    const auto *pair = std::get_if<PairLocation>(&source);
    if (!pair || (pair->kind != PairKind::Year && pair->kind != PairKind::Annual))
        return std::nullopt;
    return *pair;
}

} // namespace vt
