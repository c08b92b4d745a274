#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace vt {

class Registry;

// The help topics other windows open, by the names the help set uses.
namespace HelpTopic {
inline constexpr const char *AboutHelp = "calendar.chm::/html/cale5stq.htm";
inline constexpr const char *VersionInfo = "calendar.chm::/html/cale2u26.htm";
inline constexpr const char *Contents = "calendar.chm::/html/cale29o3.htm";
inline constexpr const char *QuickStart = "calendar.chm::/html/QuickStart.htm";
inline constexpr const char *UserOptions = "calendar.chm::/html/UserOptions.htm";
inline constexpr const char *Programs = "calendar.chm::/html/Programs.htm";
inline constexpr const char *ExtendedOptions = "calendar.chm::/html/ExtendedOptions.htm";
inline constexpr const char *OccasionOptions = "calendar.chm::/html/OccasionOptions.htm";
inline constexpr const char *MainOptions = "calendar.chm::/html/cale28kz.htm";
inline constexpr const char *RemoveOccasions = "calendar.chm::/html/cale20c4.htm";
inline constexpr const char *OutputOccasions = "calendar.chm::/html/cale444z.htm";
} // namespace HelpTopic

// The help pages are a folder of HTML files ("help" beside the program's
// other read-only files) standing for the help file; a topic
// "calendar.chm::/html/x.htm" is the page html/x.htm in it. nullopt for a
// topic that names no page inside the folder (no "..", nothing absolute).
std::optional<std::filesystem::path> helpTopicPage(const std::filesystem::path &helpFolder, std::string_view topic);

// "The help file could not be found. ..." with the folder where the help
// is expected.
std::string helpMissingMessage(const std::filesystem::path &helpFolder);

// The product's web site and support address for the About box: settings
// in the machine branch's product key ("Web Site", "Support Email"), with
// these defaults.
inline constexpr const char *kDefaultWebSite = "https://vantorel-calendar.example.org/";
inline constexpr const char *kDefaultSupportEmail = "support@vantorel-calendar.example.org";
struct ProductLinks {
    std::string webSite;
    std::string supportEmail;
};
ProductLinks readProductLinks(Registry &registry);
// A new message to the support address with the product name as subject.
std::string supportMailto(const std::string &address);

} // namespace vt
