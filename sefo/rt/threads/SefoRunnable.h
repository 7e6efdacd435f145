#pragma once
// The body of a thread: SefoThread calls run() on the new thread.

namespace sefo {
namespace _rt {

class SefoRunnable {
public:
    virtual ~SefoRunnable() = default;
    virtual void run() = 0;
};

}  // namespace _rt
}  // namespace sefo
