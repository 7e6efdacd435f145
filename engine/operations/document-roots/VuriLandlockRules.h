#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace _zyr::driver {

// Landlock rule sets: the kernel lets a confined thread (or a process it
// starts) do the handled acts only beneath the given directories, judged at
// the act itself by where the directory acted in lies then, so that a
// folder moved out of them between a check and the act gets nothing done in
// it. What a rule set does not handle stays as it was.
class VuriLandlockRules {
public:
    VuriLandlockRules() = delete;

    // A rule set handling access (LANDLOCK_ACCESS_FS_* bits) and allowing it
    // beneath each of the directories (one that cannot be opened allows
    // nothing); -1 with errno where the kernel has no Landlock. The
    // descriptor is the caller's.
    static int create(uint64_t access, const std::vector<std::string>& beneath);
    // Confines the calling thread, and what it starts from then on, by the
    // rule set: no new privileges, then the rules. Only system calls, so
    // that a child between fork and exec may call it. False when refused.
    static bool restrictSelf(int rules);
    // The two for the calling thread, which keeps the confinement for its
    // life: true when it is confined, false (logged by tag) where the
    // kernel cannot.
    static bool confineThread(uint64_t access, const std::vector<std::string>& beneath, const char* tag);
};

}  // namespace _zyr::driver
