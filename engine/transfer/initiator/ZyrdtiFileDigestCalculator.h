#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>

#include "engine/operations/VuriRunner.h"
#include "engine/transfer/ZyrdtModuleState.h"
#include "engine/transfer/initiator/ZyrdtiFile.h"
#include "engine/transfer/initiator/ZyrdtiFileDigestCalculatorStatistics.h"

namespace _zyr::util {
class ZyruHashWrapper;
}
namespace _zyr::driver::transfer {
class ZyrdtFileReader;
}

namespace _zyr::driver::transfer::initiator {

class ZyrdtiFileDigestRequests;
class ZyrdtiManager;

// The sending side's module 3: before a file is confirmed it digests the
// whole file (for a comparison of contents) or, when the peer resumes it,
// the leading bytes the peer already holds, stores the digest in the file
// and hands the file back to the requester. Run only in transfers that
// compare contents or check resumed files. It reads into one plain 64 KiB
// buffer; direct aligned file I/O, which would size it by the content
// block size, is refused, so the block size does not concern it.
class ZyrdtiFileDigestCalculator : public VuriRunner {
public:
    static constexpr const char* TAG_ = "_zyr::driver::transfer::initiator::ZyrdtiFileDigestCalculator";
    static constexpr size_t DATA_BUFFER_SIZE_ = 0x10000;
    static constexpr size_t DIGEST_CAPACITY_ = 256;

    ZyrdtiFileDigestCalculator();
    ~ZyrdtiFileDigestCalculator() override;

    void setManager(ZyrdtiManager* manager);
    void setFileRequester(ZyrdtiFileDigestRequests* requester) { _requester = requester; }
    ZyrdtModuleState& getState() { return _state; }

    // Makes the digest and joins the memory-copy pool. Without a manager:
    // SefoIllegalStateException.
    void setup();
    void start() override;
    void run() override { _runLoop(TAG_); }
    uint8_t perform() override;
    void query(ZyrdtiFileDigestCalculatorStatistics& statistics) const { _statistics.query(statistics); }

private:
    ZyrdtiManager& _manager() const;
    uint8_t _performFiles();
    void _calculate(ZyrdtiFile& file);
    void _setupDataBuffer();
    ZyrdtFileReader& _openReader(ZyrdtiFile& file);
    uint64_t _digestLeading(ZyrdtiFile& file, ZyrdtFileReader& reader, uint64_t wanted);
    uint64_t _digestWhole(ZyrdtiFile& file, ZyrdtFileReader& reader);
    void _onLoopEnded() noexcept override;

    ZyrdtiManager* _managerPtr = nullptr;
    ZyrdtiFileDigestRequests* _requester = nullptr;
    std::unique_ptr<_zyr::util::ZyruHashWrapper> _digest;
    uint8_t _digestAlgorithm = 0;
    uint8_t _output[DIGEST_CAPACITY_] = {};
    std::unique_ptr<uint8_t[]> _dataBuffer;
    size_t _dataBufferSize = 0;
    // One budget for every file this module reads.
    ZyrdtiFile::ReaderOptions _readerOptions;
    ZyrdtModuleState _state;
    ZyrdtiFileDigestCalculatorStatistics _statistics;
    bool _memcpyPoolJoined = false;
};

}  // namespace _zyr::driver::transfer::initiator
