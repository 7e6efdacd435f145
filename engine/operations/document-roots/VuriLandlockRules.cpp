/*
 * Builds a Landlock rule set from an access mask and a list of directories, then enforces it on
 * the calling thread. The rule set exists as a file descriptor, which confineThread obtains from
 * create, passes to restrictSelf and closes itself.
 */
#include "engine/operations/document-roots/VuriLandlockRules.h"

#include <fcntl.h>
#include <linux/landlock.h>
#include <sys/prctl.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <cerrno>

#include "sefo/_std/log.h"

namespace _zyr::driver {

// With an empty list the set still handles access, so once enforced it refuses those acts
// everywhere.
int VuriLandlockRules::create(uint64_t access, const std::vector<std::string>& beneath) {
    const landlock_ruleset_attr handled{.handled_access_fs = access};
    const int rules = static_cast<int>(::syscall(SYS_landlock_create_ruleset, &handled, sizeof handled, 0));
    if (rules < 0) return -1;
    for (const std::string& directory : beneath) {
        const int fd = ::open(directory.c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC);
        if (fd < 0) continue;
        // The rule reuses the handled mask because the kernel rejects a rule that allows an act
        // its set does not handle.
        landlock_path_beneath_attr rule{.allowed_access = access, .parent_fd = fd};
        (void)::syscall(SYS_landlock_add_rule, rules, LANDLOCK_RULE_PATH_BENEATH, &rule, 0);
        ::close(fd);
    }
    return rules;
}

bool VuriLandlockRules::restrictSelf(int rules) {
    // An unprivileged thread may enforce a rule set only after no_new_privs is set, so prctl goes
    // first; that flag cannot be cleared again, even if the second call fails.
    return ::prctl(PR_SET_NO_NEW_PRIVS, 1, 0, 0, 0) == 0 && ::syscall(SYS_landlock_restrict_self, rules, 0) == 0;
}

bool VuriLandlockRules::confineThread(uint64_t access, const std::vector<std::string>& beneath, const char* tag) {
    const int rules = create(access, beneath);
    const bool confined = rules >= 0 && restrictSelf(rules);
    // Saved before close, which may overwrite errno.
    const int error = errno;
    if (rules >= 0) ::close(rules);
    if (!confined) {
        _SEFOLogInfo(tag, 0, __LINE__,
                     "The kernel cannot confine the thread to the document roots (errno=%d); it acts where their "
                     "checks let it.",
                     error);
    }
    return confined;
}

}  // namespace _zyr::driver
