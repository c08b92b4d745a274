/*
 * Copies a user's calendar files between two folders for backup and restore, and words the outcome
 * for the user. transferUserFiles checks the user and the folders, then calls copyBackupSet; the
 * direction is settled by which folder it passes as the source. That function lists the set once,
 * then takes each file through a fresh check, the conflict question when the name is taken, and
 * one of three routes: pair replacement, plain copy or append. pairOf picks between pair and plain
 * copy from the file name alone. Each route reads its source completely before it locks the
 * target, so a failed read leaves the target as it was.
 */
#include "settings/backupset.h"

#include <algorithm>
#include <cstdio>
#include <fcntl.h>
#include <sys/stat.h>
#include <system_error>

#include "platform/fileio.h"
#include "platform/localtime.h"
#include "rules/names.h"
#include "store/folderlock.h"
#include "store/occasionpair.h"
#include "store/recordfile.h"
#include "store/records.h"

namespace vt {
namespace {

struct Pattern {
    const char *prefix; // the text before "*", or the whole name
    bool wildcard;
    // Necessary but not sufficient: backupSetOf also needs pairOf to accept the name, so
    // "vtcal.vdb" is copied but not offered for appending.
    bool appendOffered;
};

// Row order is copy order, because backupSetOf walks the rows in its outer loop. No name fits two
// rows, so no file is listed twice; a new row has to keep that true. Index files have no row
// because they travel with their .vdb file.
constexpr Pattern kPatterns[] = {
    {"vtcal", true, true},        {"yearly.vdb", false, true},    {"monthly.vdb", false, false},
    {"weekly.vdb", false, false}, {"alerts.vdb", false, false},   {"comm", true, false},
    {"bg", true, false},          {"comhldys.vdb", false, false}, {"recur.vdb", false, false},
    {"shares.vdb", false, false}, {"occ.cfg", false, false},
};

bool endsWith(const std::string &s, std::string_view end)
{
    // The size test comes first so that the subtraction cannot wrap around when the name is
    // shorter than the ending.
    return s.size() >= end.size() && s.compare(s.size() - end.size(), end.size(), end) == 0;
}

bool matches(const Pattern &p, const std::string &name)
{
    if (!p.wildcard)
        return name == p.prefix;
    const std::string_view prefix(p.prefix);
    // The 4 is the length of ".vdb", so prefix and ending cannot share characters. The star may
    // stand for nothing: "bg.vdb" matches.
    return name.size() >= prefix.size() + 4 && name.compare(0, prefix.size(), prefix) == 0 && endsWith(name, ".vdb");
}

// A regular file itself, not a link to one.
bool isPlainFile(const std::filesystem::path &p)
{
    struct stat st {};
    return ::lstat(p.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

bool existsNoFollow(const std::filesystem::path &p)
{
    // lstat looks at the link itself, so a dangling link still counts as a taken name and reaches
    // the conflict checks in copyBackupSet.
    struct stat st {};
    return ::lstat(p.c_str(), &st) == 0;
}

// The pair a database file of the set belongs to, if it is one.
std::optional<PairLocation> pairOf(const std::filesystem::path &folder, const std::string &name)
{
    if (name == "yearly.vdb")
        return PairLocation::annual(folder);
    if (name == "monthly.vdb")
        return PairLocation::monthly(folder);
    // The 9 is "vtcal" plus ".vdb": "vtcal2005.vdb" has 13 characters, which leaves the 4 digits
    // "2005". The bare "vtcal.vdb" fails the length test and is copied as a plain file.
    if (name.size() > 9 && name.compare(0, 5, "vtcal") == 0 && endsWith(name, ".vdb")) {
        const std::string digits = name.substr(5, name.size() - 9);
        // At most six digits, all of them 0 to 9, keeps std::stoi within int, so it cannot throw
        // here.
        if (digits.empty() || digits.size() > 6 ||
            !std::all_of(digits.begin(), digits.end(), [](char c) { return c >= '0' && c <= '9'; }))
            return std::nullopt;
        // "vtcal02005.vdb" parses to 2005, which prints as "2005" and differs from "02005", so
        // that file is not mistaken for the 2005 pair.
        const int year = std::stoi(digits);
        // Only a name the store itself would give names the pair.
        if (std::to_string(year) != digits)
            return std::nullopt;
        return PairLocation::ofYear(folder, year);
    }
    return std::nullopt;
}

std::string companionName(const std::string &name)
{
    // "weekly.vdb" becomes "weekly.idx". The name must end in a four-character extension, which
    // copyPlainFile checks before calling.
    return name.substr(0, name.size() - 4) + ".idx";
}

bool copyPair(const PairLocation &from, const PairLocation &to)
{
    // Nothing is written in the source, which may be a backup of someone
    // else's files.
    const auto bytes = readPair(from, PairRead::ReadOnly);
    if (!bytes)
        return false;
    // The guard lives until the function returns, so it covers the whole replacement.
    const PairWriteGuard guard(to);
    if (!guard.held())
        return false;
    return replacePair(to, bytes->records, bytes->index) == ReplaceResult::Ok;
}

bool copyPlainFile(const std::filesystem::path &source, const std::filesystem::path &target, const std::string &name)
{
    const auto bytes = readWholeFile(source / name);
    if (!bytes)
        return false;
    std::optional<std::string> index;
    // A missing index is no error and the database is then copied alone. An index that exists but
    // cannot be read fails the file before anything is written.
    if (endsWith(name, ".vdb") && isPlainFile(source / companionName(name))) {
        index = readWholeFile(source / companionName(name));
        if (!index)
            return false;
    }
    // One exclusive lock spans both writes below, so the database and its index change under the
    // same hold.
    const FolderLock lock(target, FolderLock::Mode::Exclusive);
    if (!lock.held())
        return false;
    if (!writeFileAtomically(target / name, *bytes))
        return false;
    return !index || writeFileAtomically(target / companionName(name), *index);
}

bool copyOne(const std::filesystem::path &source, const std::filesystem::path &target, const std::string &name)
{
    // Whether pairOf finds a pair depends only on the name, so a hit for the source guarantees one
    // for the target and the dereference is valid.
    if (const auto from = pairOf(source, name))
        return copyPair(*from, *pairOf(target, name));
    return copyPlainFile(source, target, name);
}

// The source's records after the target's, each with an index entry of its
// own pointing at where it now stands. The target's index is kept; the
// source's is never copied over it.
bool appendRecords(const PairLocation &from, const PairLocation &to)
{
    const auto incoming = readPair(from, PairRead::ReadOnly);
    if (!incoming)
        return false;
    const PairWriteGuard guard(to);
    if (!guard.held())
        return false;
    // Read only once the guard is held: the new content is built from this copy, and a change made
    // between read and replacement would be lost.
    const auto current = readPairHoldingLock(to);
    if (!current)
        return false;
    std::string records = current->records;
    std::string index = current->index;
    // The condition admits whole records only, so an incomplete tail in the source is dropped.
    for (std::size_t at = 0; at + OccasionRecord::kSize <= incoming->records.size(); at += OccasionRecord::kSize) {
        const OccasionRecord r = decodeOccasionRecord(incoming->records.data() + at);
        OccasionIndexEntry e;
        e.date = r.date;
        // Taken before the append, so it is the offset where this record will start. With 3
        // records in the target, the first added entry gets 3 * kSize and the next 4 * kSize.
        e.recordOffset = static_cast<std::int32_t>(records.size());
        e.notify = r.notify;
        records.append(incoming->records, at, OccasionRecord::kSize);
        index += encodeToBytes(e);
    }
    return replacePair(to, records, index) == ReplaceResult::Ok;
}

bool appendOne(const std::filesystem::path &source, const std::filesystem::path &target, const std::string &name,
               const CopyServices &services)
{
    const auto from = pairOf(source, name);
    // Refuses on its own what the table does not offer, since the caller's answer to the question
    // is free to be Append anyway.
    if (!from || from->kind == PairKind::Monthly)
        return false;
    // Read before the scan is suspended, so that a scan the caller had already suspended stays so
    // afterwards. Without the query callback the scan is taken as running.
    const bool wasSuspended = services.isScanSuspended ? services.isScanSuspended() : false;
    if (services.setScanSuspended)
        services.setScanSuspended(true);
    const bool ok = appendRecords(*from, *pairOf(target, name));
    if (services.setScanSuspended)
        services.setScanSuspended(wasSuspended);
    return ok;
}

std::string createdText(const BackupFileFacts &facts, int language, const char *gap)
{
    const auto local = epochToLocal(facts.created).value_or(LocalFields{});
    // Twelve-hour clock: 0 and 12 both give 12, 13 gives 1.
    const int hour12 = local.hour % 12 == 0 ? 12 : local.hour % 12;
    char tail[64];
    std::snprintf(tail, sizeof tail, " %02d, %d%s%02d:%02d", local.day, local.year, gap, hour12, local.minute);
    return std::string(MonthName(local.month, language)) + tail;
}

std::string sizeText(const char *format, const BackupFileFacts &facts, const std::string &created)
{
    // The division is on integers, so 1536 bytes count as 1 and show as "1.00 KB".
    const double kb = static_cast<double>(facts.size / 1024);
    // The first call only measures. The buffer gets one extra byte for the terminator, which the
    // final resize removes again.
    const int n = std::snprintf(nullptr, 0, format, kb, created.c_str());
    std::string out(static_cast<std::size_t>(n) + 1, '\0');
    std::snprintf(out.data(), out.size(), format, kb, created.c_str());
    out.resize(static_cast<std::size_t>(n));
    return out;
}

} // namespace

std::vector<BackupItem> backupSetOf(const std::filesystem::path &source)
{
    std::vector<std::string> names;
    std::error_code ec;
    // With the error code, a folder that cannot be opened yields an empty set instead of an
    // exception.
    for (const auto &entry : std::filesystem::directory_iterator(source, ec)) {
        const std::string name = entry.path().filename().string();
        if (isPlainFile(entry.path()))
            names.push_back(name);
    }
    // Directory order is unspecified. The sort compares characters, so "vtcal10.vdb" comes before
    // "vtcal9.vdb".
    std::sort(names.begin(), names.end());
    std::vector<BackupItem> items;
    for (const Pattern &p : kPatterns) {
        for (const auto &name : names) {
            if (matches(p, name))
                items.push_back({name, p.appendOffered && pairOf(source, name).has_value()});
        }
    }
    return items;
}

std::optional<BackupFileFacts> backupFileFacts(const std::filesystem::path &file)
{
    struct statx sx {};
    if (::statx(AT_FDCWD, file.c_str(), AT_SYMLINK_NOFOLLOW, STATX_SIZE | STATX_BTIME | STATX_MTIME, &sx) != 0)
        return std::nullopt;
    BackupFileFacts facts;
    facts.size = sx.stx_size;
    // The returned mask tells whether the file system supplied a creation time; asking for it does
    // not guarantee one.
    facts.created = (sx.stx_mask & STATX_BTIME) ? sx.stx_btime.tv_sec : sx.stx_mtime.tv_sec;
    return facts;
}

bool sameFolder(const std::filesystem::path &a, const std::filesystem::path &b)
{
    std::error_code ec;
    // Compares the folders themselves, which works only when they exist; otherwise the resolved
    // paths are compared below.
    if (std::filesystem::equivalent(a, b, ec))
        return true;
    const auto ca = std::filesystem::weakly_canonical(a, ec);
    const auto cb = std::filesystem::weakly_canonical(b, ec);
    auto text = [](const std::filesystem::path &p) {
        std::string s = p.lexically_normal().string();
        // "/a/b/" and "/a/b" must compare equal; the size test keeps the root "/" from becoming
        // empty.
        while (s.size() > 1 && s.back() == '/')
            s.pop_back();
        return s;
    };
    return text(ca) == text(cb);
}

CopyReport copyBackupSet(const std::filesystem::path &source, const std::filesystem::path &target,
                         const CopyServices &services)
{
    CopyReport report;
    bool overwriteAll = false;
    const auto set = backupSetOf(source);
    if (services.starting)
        services.starting(static_cast<int>(set.size()));
    for (const BackupItem &item : set) {
        if (services.cancelRequested && services.cancelRequested()) {
            report.cancelled = true;
            break;
        }
        if (services.copying)
            services.copying(item.fileName);
        const auto from = source / item.fileName;
        const auto to = target / item.fileName;
        // Checked again for each file because a question may have stayed open for a long time
        // since the listing.
        if (!isPlainFile(from))
            continue; // gone since the folder was listed
        if (existsNoFollow(to)) {
            std::error_code ec;
            // A link or anything else that is no regular file is left alone,
            // and so is the source itself under another name.
            if (!isPlainFile(to) || std::filesystem::equivalent(from, to, ec)) {
                ++report.failed;
                continue;
            }
            // After OverwriteAll only the question is skipped; the link and same-file checks above
            // still apply to each remaining file.
            if (!overwriteAll) {
                FileConflict conflict;
                conflict.fileName = item.fileName;
                conflict.existing = backupFileFacts(to).value_or(BackupFileFacts{});
                conflict.incoming = backupFileFacts(from).value_or(BackupFileFacts{});
                conflict.appendOffered = item.appendOffered;
                const ConflictChoice choice = services.ask ? services.ask(conflict) : ConflictChoice::Skip;
                if (choice == ConflictChoice::Cancel) {
                    report.cancelled = true;
                    break;
                }
                // A skipped file enters no counter, so skipping does not make the report
                // unsuccessful.
                if (choice == ConflictChoice::Skip)
                    continue;
                if (choice == ConflictChoice::Append) {
                    if (item.appendOffered && appendOne(source, target, item.fileName, services))
                        ++report.appended;
                    else
                        ++report.failed;
                    continue;
                }
                if (choice == ConflictChoice::OverwriteAll)
                    overwriteAll = true;
            }
        }
        // Reached when the name is free, or after Overwrite or OverwriteAll.
        if (copyOne(source, target, item.fileName))
            ++report.copied;
        else
            ++report.failed;
    }
    return report;
}

TransferOutcome transferUserFiles(Transfer kind, const std::string &user, const std::string &userFolder,
                                  const std::filesystem::path &programFolder, const std::optional<std::string> &chosen,
                                  const CopyServices &services)
{
    const bool backup = kind == Transfer::Backup;
    TransferOutcome out;
    if (user.empty()) {
        out.message = BackupMessage::NoUser;
        return out;
    }
    // An empty user folder means the program folder; only when both are empty is there nothing to
    // work on.
    const std::filesystem::path own = userFolder.empty() ? programFolder : std::filesystem::path(userFolder);
    if (own.empty()) {
        out.message = BackupMessage::NoWorkingDirectory;
        out.status = formatWith(backup ? BackupMessage::BackupUnsuccessful : BackupMessage::RestoreUnsuccessful, user);
        return out;
    }
    // No choice means the browser was cancelled, which changes the status line but shows no
    // message box. An empty choice, tested next, is an error and shows one.
    if (!chosen) {
        out.status = formatWith(backup ? BackupMessage::BackupCanceled : BackupMessage::RestoreCanceled, user);
        return out;
    }
    if (chosen->empty()) {
        out.message = BackupMessage::InvalidPath;
        out.status = formatWith(backup ? BackupMessage::BackupInvalid : BackupMessage::RestoreInvalid, user);
        return out;
    }
    if (sameFolder(own, *chosen)) {
        out.message = BackupMessage::SameFolder;
        out.status = formatWith(backup ? BackupMessage::BackupUnsuccessful : BackupMessage::RestoreUnsuccessful, user);
        return out;
    }
    const std::filesystem::path other(*chosen);
    out.report = backup ? copyBackupSet(own, other, services) : copyBackupSet(other, own, services);
    out.ran = true;
    // The filler completes "%ssuccessful": "Backup was successful." or "Backup was not
    // successful." A cancelled copy also reads "not", though files copied before the stop remain.
    out.status = formatWith(backup ? BackupMessage::BackupDone : BackupMessage::RestoreDone,
                            out.report.successful() ? "" : "not ");
    return out;
}

std::string existingFileText(const BackupFileFacts &facts, int language)
{
    return sizeText(BackupMessage::ExistingFile, facts, createdText(facts, language, " "));
}

std::string newFileText(const BackupFileFacts &facts, int language)
{
    return sizeText(BackupMessage::NewFile, facts, createdText(facts, language, "   "));
}

std::string formatWith(const char *format, const std::string &value)
{
    // The value is passed as an argument, not as part of the format, so a "%" in a user name is
    // printed as it stands.
    const int n = std::snprintf(nullptr, 0, format, value.c_str());
    std::string out(static_cast<std::size_t>(n) + 1, '\0');
    std::snprintf(out.data(), out.size(), format, value.c_str());
    out.resize(static_cast<std::size_t>(n));
    return out;
}

} // namespace vt
