#pragma once

#include "engine/transfer/initiator/ZyrdtiFile.h"

namespace _zyr::driver::transfer::initiator {

// What the file digest calculator asks of the file requester: the files
// whose digest must be sent before they are confirmed.
class ZyrdtiFileDigestRequests {
public:
    virtual ~ZyrdtiFileDigestRequests() = default;

    // The next file that needs a digest, waiting for one in bounded slices;
    // none once the transfer is aborted or the finder and the requester have
    // both finished.
    virtual ZyrdtiFileRef getNextFileCalculatingDigest() = 0;
    // Hands the file returned last back to the requester, digested.
    virtual void notifyFileDigestCalculationFinished() = 0;
};

}  // namespace _zyr::driver::transfer::initiator
