/*
 * Maps a help topic string to a page path under a help folder, and supplies the missing-help text,
 * the product links and the mail address link. A returned path is not checked for existence, so
 * the caller has to do that. Each product link starts from its default and is replaced on its own,
 * by a registry value that is present and not empty.
 */
#include "shell/helptopics.h"

#include "platform/registry.h"

namespace vt {

std::optional<std::filesystem::path> helpTopicPage(const std::filesystem::path &helpFolder, std::string_view topic)
{
    constexpr std::string_view kPrefix = "calendar.chm::";
    if (topic.substr(0, kPrefix.size()) != kPrefix)
        return std::nullopt;
    std::string_view inner = topic.substr(kPrefix.size());
    // Joining an absolute path would discard helpFolder, so "/html/Programs.htm" is first reduced
    // to "html/Programs.htm".
    while (!inner.empty() && inner.front() == '/')
        inner.remove_prefix(1);
    const std::filesystem::path rel{std::string(inner)};
    // has_filename() turns down a topic that ends in a slash, such as "html/".
    if (rel.empty() || rel.is_absolute() || !rel.has_filename())
        return std::nullopt;
    for (const auto &part : rel) {
        if (part == ".." || part == ".")
            return std::nullopt;
    }
    return helpFolder / rel;
}

std::string helpMissingMessage(const std::filesystem::path &helpFolder)
{
    return "The help file could not be found. It is expected to be in the following path: " + helpFolder.string();
}

ProductLinks readProductLinks(Registry &registry)
{
    ProductLinks links{kDefaultWebSite, kDefaultSupportEmail};
    if (const auto key = registry.open(RegRoot::Machine, kProductKey, RegKey::Access::Read)) {
        if (auto web = key->queryString("Web Site"); web && !web->empty())
            links.webSite = *web;
        if (auto mail = key->queryString("Support Email"); mail && !mail->empty())
            links.supportEmail = *mail;
    }
    return links;
}

std::string supportMailto(const std::string &address)
{
    return "mailto:" + address + "?subject=Vantorel%20Calendar";
}

} // namespace vt
