#pragma once
// Reads the header and record lines of an earlier transfer's result records,
// in file order, from one shared position.
#include <memory>

#include "engine/transfer/output/ZyrdtOutputHeader.h"
#include "engine/transfer/output/ZyrdtOutputRecord.h"

namespace _zyr::driver::transfer {

class VuriTransferOutputParser {
public:
    virtual ~VuriTransferOutputParser() = default;

    // Starts again from the first line.
    virtual void reset() = 0;
    // The next header line from the current position; null at the end.
    virtual std::unique_ptr<ZyrdtOutputHeader> createNextHeader() = 0;
    // The next record line from the current position; null at the end.
    virtual std::unique_ptr<ZyrdtOutputRecord> createNextRecord() = 0;

protected:
    VuriTransferOutputParser() = default;
};

}  // namespace _zyr::driver::transfer
