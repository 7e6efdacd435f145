#pragma once

#include <cstdint>

#include "engine/transfer/reading/ZyrdtFileDigestCalculator.h"
#include "engine/transfer/initiator/sources/ZyrdtiFile.h"
#include "engine/transfer/initiator/requests/ZyrdtiFileDigestCalculatorStatistics.h"
#include "engine/transfer/initiator/requests/ZyrdtiFileDigestRequests.h"
#include "engine/transfer/initiator/ZyrdtiManager.h"

namespace _zyr::driver::transfer::initiator {

// What the sending side's digest calculator does with its files: each is
// read as a registered reader, so that a file that fails or is rejected
// meanwhile ends a whole-file digest, and its digest goes out with the
// confirm request.
struct ZyrdtiFileDigestSide {
    using Manager = ZyrdtiManager;
    using File = ZyrdtiFile;
    using Requests = ZyrdtiFileDigestRequests;
    using Statistics = ZyrdtiFileDigestCalculatorStatistics;
    static constexpr const char* TAG_ = "_zyr::driver::transfer::initiator::ZyrdtiFileDigestCalculator";

    static File& fileOf(File& file) { return file; }
    static void beginReading(File& file) { file.readingStarted(); }
    static void endReading(File& file) noexcept { file.readingEnded(); }
    static uint64_t amountOf(const File& file) { return file.getActualAmountToSend(); }
    static ZyrdtFileReader* readerOf(File& file, const ZyrdtFileReader::Options& options) {
        return file.getReaderPtr(options, nullptr, false);
    }
    static bool abandons(File& file) {
        bool abandon = false;
        file.checkAbortReading(abandon);
        return abandon;
    }
    static void storeDigest(File& file, const uint8_t* bytes, uint16_t length, uint8_t algorithm) {
        file.setDigest(bytes, length, algorithm);
    }
};

// The sending side's module 3: digests a file before it is confirmed, for
// a comparison of contents or, when the peer resumes it, the leading bytes
// the peer already holds, and hands it back to the file requester.
class ZyrdtiFileDigestCalculator : public ZyrdtFileDigestCalculator<ZyrdtiFileDigestSide> {
public:
    void setFileRequester(ZyrdtiFileDigestRequests* requester) { _setRequests(requester); }
};

}  // namespace _zyr::driver::transfer::initiator
