#pragma once

#include <cstdint>

namespace _zyr::node {

// The figures of a transfer's rsync-style end-of-run summary, counted as
// rsync counts them: every entry made (links, devices and special files
// among them), the regular files of those, and the folders made. A file
// that was there and is written again counts as made, where rsync counts it
// as transferred only: the halves do not tell it from a new one.
struct ZyrnTransferSummary {
    uint64_t created = 0;
    uint64_t regularFiles = 0;
    uint64_t directories = 0;
    uint64_t payloadBytes = 0;
    uint64_t sentBytes = 0;
    uint64_t receivedBytes = 0;
    int64_t elapsedUsec = 0;

    // Written through the rsync-compatible output when it works: the
    // detailed lines under the stats2 bit, the two closing lines under the
    // stats bit, numbers in rsync's style (units when human-readable).
    void write() const;
};

}  // namespace _zyr::node
