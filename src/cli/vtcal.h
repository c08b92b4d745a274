#pragma once

// The vtcal command: its arguments in, its output and exit code out. main()
// passes the process's streams and clock; tests call it in-process.

#include <iosfwd>
#include <string>
#include <vector>

namespace vt {

class Clock;

namespace ExitCode {
constexpr int Ok = 0;
constexpr int Error = 1; // the command could not be done; the reason is on stderr
constexpr int Usage = 2; // the command line is wrong; the reason is on stderr
} // namespace ExitCode

// `args` are the arguments after the program name, in UTF-8. Texts are
// written in UTF-8. `clock` is "now" for what depends on it (the moment of
// `due` without --at, the first notification mark of `add`). With
// `errIsTerminal`, work over many years shows its progress on `err`.
int runVtcal(const std::vector<std::string> &args, std::ostream &out, std::ostream &err, const Clock &clock,
             bool errIsTerminal = false);

} // namespace vt
