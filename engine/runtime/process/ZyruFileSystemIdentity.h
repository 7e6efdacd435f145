#pragma once

#include <sys/types.h>

#include <vector>

namespace _zyr::util {

// The identity the kernel checks a thread's file calls against: the
// file-system user and group and the supplementary groups. On Linux each is
// the calling thread's own (setfsuid, setfsgid and the raw setgroups system
// call; glibc's setgroups changes every thread of the process), so a thread
// that acts for another user takes that user's identity for its file calls
// while the rest of the process keeps the server's. A thread that changes
// its file-system user from root to another loses the file capabilities
// (owner changes, devices, reading and writing past the modes), and gets
// them back when it returns to root. Threads and children a thread starts
// take its identity over.
class ZyruFileSystemIdentity {
public:
    // The user's groups from the user database, the primary group among
    // them; the primary group alone when the user is not found there.
    static std::vector<gid_t> groupsOf(uid_t uid, gid_t gid);

    ZyruFileSystemIdentity(uid_t uid, gid_t gid, std::vector<gid_t> groups);

    uid_t getUid() const { return _uid; }
    gid_t getGid() const { return _gid; }
    const std::vector<gid_t>& getGroups() const { return _groups; }

    // Holds an identity on the calling thread and gives the thread its
    // previous one back when it ends; an empty scope changes nothing. It
    // stays on the thread that made it.
    class Scope {
    public:
        Scope() = default;
        ~Scope();
        Scope(const Scope&) = delete;
        Scope& operator=(const Scope&) = delete;

        // Gives the calling thread the identity; nothing is done when the
        // thread's file-system user and group are that identity's already.
        // A switch the kernel does not take (the process may not act as the
        // user) is undone and throws SefoSecurityException; a second take
        // throws SefoIllegalStateException.
        void take(const ZyruFileSystemIdentity& identity);

    private:
        void _restore() noexcept;

        bool _taken = false;
        bool _switched = false;
        uid_t _previousUid = 0;
        gid_t _previousGid = 0;
        std::vector<gid_t> _previousGroups;
    };

private:
    uid_t _uid;
    gid_t _gid;
    std::vector<gid_t> _groups;
};

}  // namespace _zyr::util
