/*
 * Gets an account's password from a private file or from the desktop's Secret Service, and stores
 * it in the latter. The file is opened first and then examined through its descriptor, so the
 * checks and the read concern the same file. Lookup and store share one schema and service name
 * and pass the same three attributes, which is how one finds what the other wrote. Failure shows
 * in the return value; success leaves `error` as it was.
 */
#include "caldav/password.h"

#include <cerrno>
#include <cstdio>
#include <cstring>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <libsecret/secret.h>

#include "platform/fileio.h"

namespace vt {
namespace {

constexpr std::size_t kMaxPasswordFile = 4096;

const SecretSchema *schema()
{
    // DONT_MATCH_NAME: an item stored by secret-tool (another schema name)
    // with the same attributes is found too.
    static const SecretSchema s = {"org.vantorel.Calendar.CalDAV",
                                   SECRET_SCHEMA_DONT_MATCH_NAME,
                                   {{"service", SECRET_SCHEMA_ATTRIBUTE_STRING},
                                    {"url", SECRET_SCHEMA_ATTRIBUTE_STRING},
                                    {"user", SECRET_SCHEMA_ATTRIBUTE_STRING},
                                    {nullptr, SECRET_SCHEMA_ATTRIBUTE_STRING}},
                                   0,
                                   nullptr,
                                   nullptr,
                                   nullptr,
                                   nullptr,
                                   nullptr,
                                   nullptr,
                                   nullptr};
    return &s;
}

constexpr const char *kService = "vantorel-calendar-caldav";

} // namespace

std::optional<std::string> readPasswordFile(const std::filesystem::path &file, std::string &error)
{
    const std::string name = file.string();
    // O_NOFOLLOW: a link could point at a file whose rights were never checked.
    UniqueFd owned = openFile(file, O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY);
    if (!owned) {
        error = "the password file " + name + " cannot be opened (" + std::strerror(errno) +
                "); give a regular file of your own, not a link";
        return std::nullopt;
    }
    const int fd = owned.get();
    struct stat st {};
    std::string bytes;
    bool ok = ::fstat(fd, &st) == 0;
    if (!ok) {
        error = "the password file " + name + " cannot be examined";
    } else if (!S_ISREG(st.st_mode)) {
        // O_NONBLOCK is what lets a FIFO get this far: without it the open would wait for a
        // writer.
        error = "the password file " + name + " is not a regular file";
        ok = false;
    } else if (st.st_uid != ::geteuid()) {
        error = "the password file " + name + " belongs to another user; use a file of your own with chmod 600";
        ok = false;
    } else if ((st.st_mode & 077) != 0) {
        // Any bit for group or others refuses the file: 0640 & 077 leaves 040, while 0600 & 077
        // leaves 0.
        char mode[8];
        std::snprintf(mode, sizeof mode, "%03o", static_cast<unsigned>(st.st_mode & 0777));
        error = "the password file " + name + " can be read or changed by others (mode " + mode +
                "); make it private with: chmod 600 " + name;
        ok = false;
    } else if (st.st_size > static_cast<off_t>(kMaxPasswordFile)) {
        error = "the password file " + name + " is too large to hold a password";
        ok = false;
    } else {
        char buf[kMaxPasswordFile + 1];
        ssize_t total = 0, n = 0;
        // One read may return less than asked, so it goes on to the end of the file or a full
        // buffer. An interrupted read adds nothing to `total` and is tried again.
        while (total < static_cast<ssize_t>(sizeof buf) &&
               ((n = ::read(fd, buf + total, sizeof buf - static_cast<std::size_t>(total))) > 0 ||
                (n < 0 && errno == EINTR)))
            total += n > 0 ? n : 0;
        bytes.assign(buf, static_cast<std::size_t>(total));
        // Unlike a plain memset, explicit_bzero is not optimised away although the buffer is not
        // used again.
        explicit_bzero(buf, sizeof buf);
    }
    if (!ok)
        return std::nullopt;
    // "abc\r\ndef" gives "abc". Without a line break `eol` is npos and substr takes everything.
    const auto eol = bytes.find_first_of("\r\n");
    std::string password = bytes.substr(0, eol);
    // Has to come after the password was copied out above.
    explicit_bzero(bytes.data(), bytes.size());
    if (password.empty()) {
        error = "the password file " + name + " holds no password on its first line";
        return std::nullopt;
    }
    return password;
}

std::optional<std::string> lookupSecretPassword(const std::string &collectionUrl, const std::string &login,
                                                std::string &error)
{
    GError *gerror = nullptr;
    gchar *secret = secret_password_lookup_sync(schema(), nullptr, &gerror, "service", kService, "url",
                                                collectionUrl.c_str(), "user", login.c_str(), nullptr);
    // A null result means either a failure or no match, and only `gerror` tells which, so it is
    // looked at first.
    if (gerror) {
        error = std::string("the desktop's password store cannot be reached (") + gerror->message +
                "); give the password with --password-file instead";
        g_error_free(gerror);
        return std::nullopt;
    }
    if (!secret) {
        error = "the desktop's password store holds no password for " + login + " at " + collectionUrl +
                "; store one with: secret-tool store --label='Vantorel Calendar' service " + kService + " url '" +
                collectionUrl + "' user '" + login + "'";
        return std::nullopt;
    }
    // Copied so that libsecret's buffer can go back through secret_password_free, which wipes it
    // before freeing.
    std::string out(secret);
    secret_password_free(secret);
    return out;
}

bool storeSecretPassword(const std::string &collectionUrl, const std::string &login, const std::string &password,
                         std::string &error)
{
    GError *gerror = nullptr;
    // The label is what a keyring program shows; the lookup goes by the attributes alone.
    const std::string label = "Vantorel Calendar: " + login + " at " + collectionUrl;
    const gboolean ok = secret_password_store_sync(schema(), SECRET_COLLECTION_DEFAULT, label.c_str(), password.c_str(),
                                                   nullptr, &gerror, "service", kService, "url", collectionUrl.c_str(),
                                                   "user", login.c_str(), nullptr);
    if (gerror) {
        error = std::string("the desktop's password store cannot be reached (") + gerror->message + ")";
        g_error_free(gerror);
        return false;
    }
    return ok;
}

} // namespace vt
