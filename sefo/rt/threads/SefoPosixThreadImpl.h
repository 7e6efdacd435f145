#pragma once
// The POSIX thread implementation: the id is the started thread's
// pthread_self() value. The identity is process-wide on this platform, so the
// per-thread security-context hooks do nothing.
#include "sefo/rt/threads/SefoThreadImpl.h"

namespace sefo {
namespace _rt {
namespace _thread {
namespace posix {

class SefoPosixThreadImpl : public SefoThreadImpl {
public:
    SefoPosixThreadImpl() = default;
    ~SefoPosixThreadImpl() override;

    void applyUserSecurityContext(const SefoUserSecurityContext& context, bool isPseudoThread) override;
    void revertUserSecurityContext() override;
    void _beforeRun() override;
    void _afterRun() override;
};

}  // namespace posix
}  // namespace _thread
}  // namespace _rt
}  // namespace sefo
