#include "setup/regfile.h"

#include <algorithm>
#include <string_view>

#include "platform/registry.h"

namespace vt {
namespace {

constexpr std::string_view kMachineHive = "HKEY_LOCAL_MACHINE";

// The next line that has a line end (LF or CR LF), which is not included; at
// most kMaxLineBytes of it are kept. nullopt at the end of the file, which
// also drops an unterminated last line.
std::optional<std::string> nextLine(std::istream &in)
{
    std::string line;
    bool cut = false;
    std::streambuf *buf = in.rdbuf();
    for (int c = buf->sbumpc(); c != std::char_traits<char>::eof(); c = buf->sbumpc()) {
        if (c == '\n') {
            if (!cut && !line.empty() && line.back() == '\r')
                line.pop_back();
            if (line.size() > RegFile::kMaxLineBytes)
                line.resize(RegFile::kMaxLineBytes);
            return line;
        }
        // One byte beyond the limit is kept so that a CR just before the LF
        // of a full line is recognised as part of the line end.
        if (line.size() <= RegFile::kMaxLineBytes)
            line.push_back(static_cast<char>(c));
        else
            cut = true;
    }
    return std::nullopt;
}

bool isKeyHeader(std::string_view line)
{
    return line.size() > kMachineHive.size() && line.front() == '[';
}

bool equalsIgnoringCase(std::string_view a, std::string_view b)
{
    if (a.size() != b.size())
        return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        auto lower = [](char ch) { return (ch >= 'A' && ch <= 'Z') ? char(ch - 'A' + 'a') : ch; };
        if (lower(a[i]) != lower(b[i]))
            return false;
    }
    return true;
}

// "[HKEY_LOCAL_MACHINE\<key>]" -> "<key>"; nullopt for another hive, a
// missing "]" or a key without a name.
std::optional<std::string> machineKeyOf(std::string_view header)
{
    const std::string_view hive = header.substr(1, kMachineHive.size());
    const std::size_t keyStart = 1 + kMachineHive.size() + 1;
    if (!equalsIgnoringCase(hive, kMachineHive) || header.size() <= keyStart || header[keyStart - 1] != '\\')
        return std::nullopt;
    const std::size_t close = header.find(']', keyStart);
    if (close == std::string_view::npos)
        return std::nullopt;
    const std::string_view key = header.substr(keyStart, close - keyStart);
    if (key.find_first_not_of('\\') == std::string_view::npos)
        return std::nullopt;
    return std::string(key);
}

// "\"Name\"=\"Value\"" (the closing quote of the value may be missing).
std::optional<std::pair<std::string, std::string>> stringValueOf(std::string_view line)
{
    if (line.empty() || line.front() != '"')
        return std::nullopt;
    const std::size_t nameEnd = line.find('"', 1);
    if (nameEnd == std::string_view::npos || line.substr(nameEnd + 1, 2) != "=\"")
        return std::nullopt;
    const std::size_t valueStart = nameEnd + 3;
    const std::size_t valueEnd = std::min(line.find('"', valueStart), line.size());
    return std::pair{std::string(line.substr(1, nameEnd - 1)),
                     std::string(line.substr(valueStart, valueEnd - valueStart))};
}

} // namespace

std::optional<RegFile> RegFile::read(std::istream &in)
{
    std::optional<std::string> key;
    while (auto line = nextLine(in)) {
        if (isKeyHeader(*line)) {
            // Only the first header counts; when it is unusable nothing is written.
            key = machineKeyOf(*line);
            if (!key)
                return std::nullopt;
            break;
        }
    }
    if (!key)
        return std::nullopt;

    RegFile file;
    file.key = std::move(*key);
    while (auto line = nextLine(in)) {
        if (auto value = stringValueOf(*line))
            file.values.push_back(std::move(*value));
    }
    return file;
}

std::size_t RegFile::writeTo(Registry &registry) const
{
    auto regKey = registry.create(RegRoot::Machine, key);
    if (!regKey)
        return 0;
    std::size_t written = 0;
    for (const auto &[name, value] : values) {
        if (!regKey->setString(name, value))
            break;
        ++written;
    }
    // Each write is on disk when it returns, so there is nothing to flush.
    return written;
}

} // namespace vt
