#pragma once

#include <sys/types.h>

#include <cstdint>
#include <string>
#include <vector>

namespace _zyr::driver::listraw::initiator {

// One run of GNU ls for a listing: executed directly (no shell) with an
// argument vector, the options, "--" and the paths, in the given
// directory, with LC_ALL=C.UTF-8 as its whole environment, /dev/null as
// its input and one pipe as both its output and its error output, so its
// error lines ("ls: cannot access ...") come in the order it wrote them;
// no other descriptor of this process reaches it. A run that outlives its
// time is killed; the child is always reaped, at the latest when the
// command goes. Where the session applies a UNIX identity to a server
// running as root, the child takes that identity before it runs ls, so
// that it lists only what the user may read. Given the directories it may
// list beneath (a session's document roots), the child is confined to them
// by Landlock before it runs ls: ls looks its paths up again after they
// were checked, so that a directory swapped for a link to outside in
// between would otherwise be listed; now ls' open of it is refused
// ("Permission denied"). A kernel without Landlock lists as the checks
// alone allow. Where the server may make mount namespaces, the child
// moreover sees nothing but those directories and what ls needs
// (ZyrdiListRawView), so that no look-up of ls, of an entry's details
// either, leads outside them, however a link on its way changes.
class ZyrdiListRawCommand {
public:
    // A user's ids and supplementary groups.
    struct Identity {
        uid_t uid = 0;
        gid_t gid = 0;
        std::vector<gid_t> groups;
    };

    static constexpr const char* CLAZZ_ = "_zyr::driver::listraw::initiator::ZyrdiListRawCommand";
    static constexpr int64_t RUN_TIME_SECONDS_ = 600;
    // The exit code of a run that did not end by itself, as ls reports
    // serious trouble.
    static constexpr uint16_t EXIT_TROUBLE_ = 2;

    // SefoStdException when ls cannot be started; the run is killed once
    // runTimeSeconds have passed. listableBeneath: the directories ls may
    // list, each with what lies below it (empty: anywhere).
    ZyrdiListRawCommand(const std::string& directory, const std::vector<std::string>& options,
                        const std::vector<std::string>& paths, const Identity* identity = nullptr,
                        int64_t runTimeSeconds = RUN_TIME_SECONDS_,
                        const std::vector<std::string>& listableBeneath = {});
    ~ZyrdiListRawCommand();
    ZyrdiListRawCommand(const ZyrdiListRawCommand&) = delete;
    ZyrdiListRawCommand& operator=(const ZyrdiListRawCommand&) = delete;

    // Waits at most timeoutMs for output and appends what came to out;
    // false once the output has ended (or the run's time is over, which
    // kills it).
    bool read(std::string& out, int timeoutMs);
    // Reaps the child; its exit code (128 and the signal for one that a
    // signal ended, EXIT_TROUBLE_ for one killed at its time).
    uint16_t wait();
    bool wasKilled() const { return _killed; }

    // Where ls is.
    static const char* program();

private:
    void _kill();

    pid_t _pid = -1;
    int _output = -1;
    int64_t _deadlineMs = 0;
    int64_t _runTimeSeconds = 0;
    bool _killed = false;
};

}  // namespace _zyr::driver::listraw::initiator
