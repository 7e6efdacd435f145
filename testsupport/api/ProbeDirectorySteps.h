#pragma once
// The tools API probe's steps on the session's working directory: a change
// of it, a printing of it, a raw listing, and the timing of a printing alone
// or beside a listing held by stopping the server's ls (see zyr_api_probe.cpp
// for the steps' words and what they print).
#include <sys/types.h>

#include <chrono>
#include <cstdint>
#include <string>

#include "engine/tools-api/ZyrTerminal.h"

namespace zyrprobe {

using Clock = std::chrono::steady_clock;
// How often the probe looks at an operation it waits for.
constexpr auto POLL = std::chrono::milliseconds(10);

double millisecondsSince(Clock::time_point start);

bool isDirectoryVerb(const std::string& verb);
// Runs one operation on the session's working directory to its end; false
// when it could not be run. argument is the directory of cd, the options
// of ls.
bool runDirectoryStep(zyr::terminal::ZyrTerminal& t, const std::string& verb, const std::string& argument);
// One printing of the working directory run to its end; its round trip in
// milliseconds, or a negative number when it could not be run.
double timedPrintWorkingDirectory(zyr::terminal::ZyrTerminal& t, uint8_t& exitCode);
// A listing of path with a printing of the working directory beside it in
// the same session, the listing held by stopping the ls of the server
// process server; false when either could not be run.
bool runPrintBesideListing(zyr::terminal::ZyrTerminal& t, const std::string& path, pid_t server);

}  // namespace zyrprobe
