#pragma once
// A transfer's results, side by side with the result records: the number
// of sources, each source and the destination as determined, and one line
// per plain file (entering and leaving directories are not passed on) with
// its status word ("OK", "NG", "SW" for a file still waiting when the
// transfer ended, "ST" for one caught in transfer) and reason; the statuses
// of further waiting files left out are counted. A listener returns quickly
// and does not throw; every operation has an empty default.
#include <cstdint>
#include <string>

namespace zyr::output {

// What both sides report.
class ZyrTransferOutputListener {
public:
    virtual ~ZyrTransferOutputListener() = default;

    virtual void onNumberOfSourcesDetermined(uint32_t) {}
    virtual void onSourceDetermined(uint32_t, const std::string&, uint16_t, const std::string&) {}
    virtual void onDestinationDetermined(const std::string&, uint16_t, const std::string&) {}
    // source index, sequence, status, reason, path
    virtual void onFileTransferPerformed(uint32_t, uint32_t, const std::string&, uint16_t, const std::string&) {}
    virtual void onFileTransferRejected(uint32_t, uint32_t, const std::string&, uint16_t, const std::string&) {}
    virtual void onFileTransferFailed(uint32_t, uint32_t, const std::string&, uint16_t, const std::string&) {}
    // source index, sequence, status, path
    virtual void onFileTransferCanceled(uint32_t, uint32_t, const std::string&, const std::string&) {}
    virtual void onFileTransferSuspended(uint32_t, uint32_t, const std::string&, const std::string&) {}
    virtual void onFileTransferStatusOmitted(uint64_t) {}
};

// The sending side; its sync entries (answers to mirroring queries) carry
// whether they have a fixed source index, and which.
class ZyrTransferInitiatorOutputListener : public ZyrTransferOutputListener {
public:
    virtual void onFileSyncPerformed(uint32_t, const std::string&, uint16_t, const std::string&, bool, uint32_t) {}
    virtual void onFileSyncRejected(uint32_t, const std::string&, uint16_t, const std::string&, bool, uint32_t) {}
    virtual void onFileSyncFailed(uint32_t, const std::string&, uint16_t, const std::string&, bool, uint32_t) {}
};

// The receiving side; its sync entries are the destination's entries that
// mirroring met.
class ZyrTransferResponderOutputListener : public ZyrTransferOutputListener {
public:
    virtual void onFileSyncPerformed(uint32_t, const std::string&, uint16_t, const std::string&) {}
    virtual void onFileSyncRejected(uint32_t, const std::string&, uint16_t, const std::string&) {}
    virtual void onFileSyncFailed(uint32_t, const std::string&, uint16_t, const std::string&) {}
};

}  // namespace zyr::output
