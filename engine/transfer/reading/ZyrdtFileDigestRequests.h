#pragma once

namespace _zyr::driver::transfer {

// What a file digest calculator asks of the module that needs the digests
// (the sending side's file requester, the receiving side's file responder):
// the files to digest, one at a time, and their return.
template <class FileRef>
class ZyrdtFileDigestRequests {
public:
    virtual ~ZyrdtFileDigestRequests() = default;

    // The next file that needs a digest, waiting for one in bounded slices;
    // none once the transfer is aborted or no further file will need one.
    virtual FileRef getNextFileCalculatingDigest() = 0;
    // Hands the file returned last back, digested.
    virtual void notifyFileDigestCalculationFinished() = 0;
};

}  // namespace _zyr::driver::transfer
