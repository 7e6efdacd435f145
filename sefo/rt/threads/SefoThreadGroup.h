#pragma once
// A group a thread may belong to: it is told when a member thread has been
// created and when it is being destroyed.

namespace sefo {
namespace _rt {

class SefoThread;

class SefoThreadGroup {
public:
    virtual ~SefoThreadGroup() = default;
    // Called with the new thread at the end of its creation.
    virtual void threadCreated(SefoThread& thread) = 0;
    // Called during the thread's destruction, after its implementation has
    // been deleted.
    virtual void threadDestroyed(SefoThread& thread) = 0;
};

}  // namespace _rt
}  // namespace sefo
