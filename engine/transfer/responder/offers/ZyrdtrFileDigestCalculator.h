#pragma once

#include <cstdint>

#include "engine/transfer/reading/ZyrdtFileDigestCalculator.h"
#include "engine/transfer/responder/destination/ZyrdtrFile.h"
#include "engine/transfer/responder/offers/ZyrdtrFileDigestCalculatorStatistics.h"
#include "engine/transfer/responder/offers/ZyrdtrFileDigestRequests.h"
#include "engine/transfer/responder/ZyrdtrManager.h"

namespace _zyr::driver::transfer::responder {

// What the receiving side's digest calculator does with its files: it reads
// the destination (or its partial file) beneath its directory, never through
// a final link, and keeps the digest as the one calculated here.
struct ZyrdtrFileDigestSide {
    using Manager = ZyrdtrManager;
    using File = ZyrdtrFile;
    using Requests = ZyrdtrFileDigestRequests;
    using Statistics = ZyrdtrFileDigestCalculatorStatistics;
    static constexpr const char* TAG_ = "_zyr::driver::transfer::responder::ZyrdtrFileDigestCalculator";

    // The responder queues the receiving side's records only; anything else
    // is a wiring fault: SefoIllegalStateException.
    static File& fileOf(ZyrdtFile& file);
    static void beginReading(File&) {}
    static void endReading(File&) noexcept {}
    static uint64_t amountOf(const File& file) { return file.getActualAmountToReceive(); }
    static ZyrdtFileReader* readerOf(File& file, const ZyrdtFileReader::Options& options) {
        return file.getReaderPtr(options, nullptr);
    }
    static bool abandons(File&) { return false; }
    static void storeDigest(File& file, const uint8_t* bytes, uint16_t length, uint8_t algorithm) {
        file.setDigestCalculated(bytes, length, algorithm);
    }
};

// The receiving side's module 3: digests the destination of a file whose
// confirmation compares contents (whole) or resumes with a check (its first
// resume-position bytes) and hands the file back to the file responder's
// rendezvous.
class ZyrdtrFileDigestCalculator : public ZyrdtFileDigestCalculator<ZyrdtrFileDigestSide> {
public:
    void setFileResponder(ZyrdtrFileDigestRequests* responder) { _setRequests(responder); }
    // The header block size would size a buffer for direct aligned I/O,
    // which this module refuses; a change of it does not concern it.
    void notifyBlockSize(uint32_t /*size*/) {}
};

}  // namespace _zyr::driver::transfer::responder
