/*
 * Runs the probes' steps on a session's working directory, each as an operation created from a
 * properties object, given its listener, run and then checked with isFinished(). DirectoryResults
 * gathers what a cd, pwd or ls hands over, while the listing in runPrintBesideListing only has its
 * lines counted. That function finds the server's ls through /proc, stops it, times a printing
 * meanwhile with timedPrintWorkingDirectory and lets the ls go on. It must therefore run on the
 * server's machine with the right to signal that process.
 */
#include "testsupport/api/ProbeDirectorySteps.h"

#include <dirent.h>
#include <signal.h>

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <thread>

#include "engine/tools-api/ZyrTerminalFileOperations.h"
#include "engine/tools-api/settings/ZyrTerminalChangeWorkingDirectoryOperationProperties.h"
#include "engine/tools-api/settings/ZyrTerminalListRawOperationProperties.h"
#include "engine/tools-api/settings/ZyrTerminalPrintWorkingDirectoryOperationProperties.h"
#include "engine/tools-api/output/ZyrWorkingDirectoryOutputListeners.h"
#include "testsupport/api/ProbeDirectoryResults.h"

namespace zyrprobe {

namespace terminal = zyr::terminal;
namespace output = zyr::output;

namespace {

// The lines of a listing counted as they come.
class LineCount : public output::ZyrListRawOutputListener {
public:
    void onLineTextNotified(const std::string&, bool includeLineBreak) override {
        // A text without its line break is only part of a line, so "ab" without one and then "c"
        // with one count as one line.
        if (includeLineBreak) ++lines;
    }
    std::atomic<uint64_t> lines{0};
};

// The ls that process parent runs, or 0 while there is none.
pid_t listingChildOf(pid_t parent) {
    DIR* proc = ::opendir("/proc");
    if (proc == nullptr) return 0;
    pid_t found = 0;
    while (const dirent* entry = ::readdir(proc)) {
        // Entries such as "self" have no leading number, so atoi gives 0 and they are skipped.
        const pid_t pid = static_cast<pid_t>(std::atoi(entry->d_name));
        if (pid <= 0) continue;
        FILE* stat = std::fopen(("/proc/" + std::string(entry->d_name) + "/stat").c_str(), "r");
        // A process may end between the reading of its entry and this open; the search just goes
        // on.
        if (stat == nullptr) continue;
        char name[64] = {};
        int ppid = 0;
        // From "4242 (ls) S 4100 ..." this takes the name "ls" and the parent 4100; both must be
        // read for the entry to count.
        const bool read = std::fscanf(stat, "%*d (%63[^)]) %*c %d", name, &ppid) == 2;
        std::fclose(stat);
        if (read && ppid == parent && std::strcmp(name, "ls") == 0) {
            found = pid;
            break;
        }
    }
    ::closedir(proc);
    return found;
}

}  // namespace

using terminal::ZyrTerminal;

double millisecondsSince(Clock::time_point start) {
    return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

bool isDirectoryVerb(const std::string& verb) {
    return verb == "cd" || verb == "pwd" || verb == "ls";
}

bool runDirectoryStep(ZyrTerminal& t, const std::string& verb, const std::string& argument) {
    // Declared before op, so that it is destroyed after the operation that holds a pointer to it.
    DirectoryResults results;
    std::unique_ptr<terminal::ZyrTerminalOperation> op;
    if (verb == "cd") {
        terminal::ZyrTerminalChangeWorkingDirectoryOperationProperties p;
        p.setNewWorkingDirectory(argument);
        op.reset(t.createOperation(p));
    } else if (verb == "pwd") {
        terminal::ZyrTerminalPrintWorkingDirectoryOperationProperties p;
        op.reset(t.createOperation(p));
        dynamic_cast<terminal::ZyrTerminalPrintWorkingDirectoryOperation&>(*op).setOutputListener(&results);
    } else {
        // Every verb but cd and pwd lands here, so callers check isDirectoryVerb() first.
        terminal::ZyrTerminalListRawOperationProperties p;
        p.setCommandOptions(argument);
        op.reset(t.createOperation(p));
        dynamic_cast<terminal::ZyrTerminalListRawOperation&>(*op).setOutputListener(&results);
    }
    op->execute();
    if (!op->isFinished()) return false;
    std::printf("op %s seq %u exit %u reason 0x%04X\n", verb.c_str(), static_cast<unsigned>(op->getSequence()),
                static_cast<unsigned>(op->getExitCode()), static_cast<unsigned>(op->getReason()));
    results.print(verb);
    return true;
}

// The time covers execute() alone, not the creation of the operation. exitCode is set even when
// the answer is -1, which also stands for a run that reported no directory.
double timedPrintWorkingDirectory(ZyrTerminal& t, uint8_t& exitCode) {
    DirectoryResults results;
    terminal::ZyrTerminalPrintWorkingDirectoryOperationProperties p;
    std::unique_ptr<terminal::ZyrTerminalOperation> op(t.createOperation(p));
    dynamic_cast<terminal::ZyrTerminalPrintWorkingDirectoryOperation&>(*op).setOutputListener(&results);
    const Clock::time_point start = Clock::now();
    op->execute();
    const double elapsed = millisecondsSince(start);
    exitCode = op->getExitCode();
    return op->isFinished() && !results.directory().empty() ? elapsed : -1;
}

bool runPrintBesideListing(ZyrTerminal& t, const std::string& path, pid_t server) {
    LineCount count;
    terminal::ZyrTerminalListRawOperationProperties p;
    p.setCommandOptions("-alU --full-time");
    p.addPath(path);
    std::unique_ptr<terminal::ZyrTerminalOperation> listing(t.createOperation(p));
    dynamic_cast<terminal::ZyrTerminalListRawOperation&>(*listing).setOutputListener(&count);
    const Clock::time_point start = Clock::now();
    listing->start();
    pid_t ls = 0;
    while ((ls = listingChildOf(server)) == 0 && listing->isWorking())
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    // The test for 0 comes first because kill() with pid 0 would stop the probe's own process
    // group.
    const bool held = ls != 0 && ::kill(ls, SIGSTOP) == 0;
    uint8_t pwdExit = 0;
    const double pwd = timedPrintWorkingDirectory(t, pwdExit);
    // Asked before SIGCONT, since the listing could otherwise end in between and hide that the
    // printing overtook it.
    const bool workingAfter = listing->isWorking();
    if (held) ::kill(ls, SIGCONT);
    while (listing->isWorking()) std::this_thread::sleep_for(POLL);
    listing->shutdown();
    const double whole = millisecondsSince(start);
    // Checked only after the ls was let go on and the listing shut down, so a failed printing
    // leaves neither behind.
    if (!listing->isFinished() || pwd < 0) return false;
    std::printf(
        "beside held %d pwd-ms %.1f listing-ms %.1f lines %llu listing-working-after-pwd %d pwd-exit %u listing-exit "
        "%u\n",
        held ? 1 : 0, pwd, whole, static_cast<unsigned long long>(count.lines.load()), workingAfter ? 1 : 0,
        static_cast<unsigned>(pwdExit), static_cast<unsigned>(listing->getExitCode()));
    return true;
}

}  // namespace zyrprobe
