#pragma once

// A real Radicale CalDAV server for one test: its own temporary storage
// folder, an htpasswd file with one user, and a free port on 127.0.0.1.
// Started by start(), stopped by stop() or the destructor.

#include <filesystem>
#include <string>

#include <sys/types.h>

namespace vt::test {

class RadicaleServer {
public:
    static constexpr const char *kUser = "anna";
    static constexpr const char *kPassword = "s3cret-Pass";

    // Whether Debian's radicale is installed (tests skip without it).
    static bool available();

    explicit RadicaleServer(const std::filesystem::path &folder);
    ~RadicaleServer();
    RadicaleServer(const RadicaleServer &) = delete;
    RadicaleServer &operator=(const RadicaleServer &) = delete;

    // Starts the server with an empty calendar collection "cal"; false (with
    // the server's log in `error`) when it does not answer.
    bool start(std::string &error);
    void stop();

    // http://127.0.0.1:<port>/anna/cal/
    std::string collectionUrl() const;

private:
    std::filesystem::path m_folder;
    int m_port = 0;
    pid_t m_pid = -1;
};

} // namespace vt::test
