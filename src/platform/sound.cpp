/*
 * Picks the first of two candidate sound files that passes a check of type and read permission, or
 * an empty string when neither does.
 */
#include "platform/sound.h"

#include <unistd.h>

#include "platform/fileio.h"

namespace vt {
namespace {

bool playable(const std::string &path)
{
    return !path.empty() && isRegularFile(path) && ::access(path.c_str(), R_OK) == 0;
}

} // namespace

std::string playableSoundFile(const std::string &configured, const std::string &fallback)
{
    if (playable(configured))
        return configured;
    if (playable(fallback))
        return fallback;
    return {};
}

} // namespace vt
