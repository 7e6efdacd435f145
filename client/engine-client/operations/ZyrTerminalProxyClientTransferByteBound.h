#pragma once
// The most bytes a transfer's byte counts can add up to so far. The engine
// counts the bytes written since its last count, across files (a count may
// hold the end of one file and the start of the next), and it tells each
// file's start with its size before it counts a byte of it; every byte it
// counts is thus one of the files it started or accepted. A count that
// would take the run beyond their sizes is no byte of this run (an engine
// that lies, or one gone wrong) and is refused.
#include <cstdint>

namespace zyrtpc {

class ZyrTerminalProxyClientTransferByteBound {
public:
    // A file's start with its size.
    void fileStarted(int64_t size);
    // A batch of accepted files with their total size.
    void filesAccepted(int64_t totalSize);
    // The listing's total size of every file accepted.
    void listed(int64_t totalSize);
    // True, and the count added to the run's, when the run's counts stay
    // within the sizes told so far; false, and nothing added, otherwise.
    bool take(int64_t count);

private:
    int64_t _started = 0;
    int64_t _accepted = 0;
    int64_t _listed = 0;
    int64_t _counted = 0;
};

}  // namespace zyrtpc
