#pragma once

#include <cstdint>

namespace _zyr::driver::transfer::initiator {

// Static decisions of the sending side.
class ZyrdiTransferUtility {
public:
    // Whether files must be validated while they are found: true for a peer
    // of protocol version 0, or 1 in its first revision.
    static bool requireFileValidationInFinder_9173_9433(uint8_t protocolVersion);
};

}  // namespace _zyr::driver::transfer::initiator
