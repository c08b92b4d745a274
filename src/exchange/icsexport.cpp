#include "exchange/icsexport.h"

#include <cstdio>
#include <map>
#include <system_error>
#include <unordered_map>

#include "exchange/icaltext.h"
#include "exchange/storedoccasion.h"
#include "exchange/vevent.h"
#include "platform/codepage.h"
#include "platform/registry.h"
#include "platform/version.h"
#include "settings/sharedfolders.h"
#include "store/categories.h"

namespace vt {
namespace {

// Appends the VEVENTs of one folder. Names of categories are looked up once
// per code: each lookup reads the folder's category file.
void appendFolder(IcsExportResult &out, Registry &registry, const std::filesystem::path &folder, bool readOnly,
                  const std::string &tag, std::int64_t stamp)
{
    const FolderOccasions read = readFolderOccasions(folder, readOnly);
    for (const auto &path : read.unreadable)
        out.problems.push_back(path + " could not be read");
    // An event takes some 600 bytes; growing 60 MB step by step would copy it
    // over and over.
    out.text.reserve(out.text.size() + read.occasions.size() * 700);
    std::map<char, std::string> names;
    std::unordered_map<std::string, int> seen;
    seen.reserve(read.occasions.size());
    for (const auto &occasion : read.occasions) {
        VEventContext context;
        context.folderTag = tag;
        context.stamp = stamp;
        if (const char code = occasion.category(); code != 0) {
            auto it = names.find(code);
            if (it == names.end())
                it = names.emplace(code, CategoryName(code, folder, registry)).first;
            context.categoryName = it->second;
        }
        VEventText event = occasionToVEvent(occasion, context);
        if (event.text.empty()) {
            out.problems.push_back("\"" + cp1252ToUtf8(occasion.message()) + "\" in " + folder.string() +
                                   " was left out: " + event.problem);
            continue;
        }
        // Identical records of one folder: the 2nd, 3rd... get UIDs of their own.
        if (const int n = ++seen[event.uid]; n > 1) {
            context.ordinal = n;
            event = occasionToVEvent(occasion, context);
        }
        out.text += event.text;
        ++out.count;
    }
}

bool isFolder(const std::filesystem::path &p)
{
    std::error_code ec;
    return std::filesystem::is_directory(p, ec);
}

} // namespace

std::string folderTag(const std::filesystem::path &sharedFolder)
{
    // The list keeps its paths with a final separator; the tag is the same
    // with or without one.
    std::string path = sharedFolder.lexically_normal().string();
    while (path.size() > 1 && path.back() == '/')
        path.pop_back();
    std::uint32_t h = 2166136261u;
    for (const char c : path) {
        h ^= static_cast<unsigned char>(c);
        h *= 16777619u;
    }
    char buf[32];
    std::snprintf(buf, sizeof buf, "shared-%08x", h);
    return buf;
}

IcsExportResult exportIcs(Registry &registry, const IcsExportRequest &request)
{
    IcsExportResult out;
    out.text = "BEGIN:VCALENDAR\r\nVERSION:2.0\r\n";
    appendContentLine(out.text, "PRODID", std::string("-//Vantorel//Vantorel Calendar ") + kVersionText + "//EN");
    out.text += "CALSCALE:GREGORIAN\r\n";
    appendFolder(out, registry, request.userFolder, false, kUserFolderTag, request.stamp);
    if (request.withShared) {
        SharedFolderList shares;
        shares.load(request.userFolder);
        for (int i = 0; i < shares.count(); ++i) {
            const std::filesystem::path share = shares.item(i)->path;
            // A relative path would be read from wherever the program runs.
            if (!share.is_absolute() || !isFolder(share)) {
                out.problems.push_back("the shared folder " + cp1252ToUtf8(shares.displayNameOf(i)) +
                                       " could not be reached");
                continue;
            }
            appendFolder(out, registry, share, true, folderTag(share), request.stamp);
        }
    }
    out.text += "END:VCALENDAR\r\n";
    return out;
}

} // namespace vt
