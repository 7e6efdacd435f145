#pragma once

#include <cstdint>

#include "engine/transfer/files/ZyrdtWorkingFileMap.h"
#include "engine/transfer/initiator/sources/ZyrdtiFile.h"

namespace _zyr::driver::transfer::initiator {

class ZyrdiTransferOutputListener;

// The sending side's map of files in work: its byte total counts the bytes
// still to send, and an accepted resume position is taken off with
// removeAmount.
class ZyrdtiWorkingFileMap : public ZyrdtWorkingFileMap {
public:
    ZyrdtiWorkingFileMap() = default;
    ~ZyrdtiWorkingFileMap() override;

    // The number of sources, as the manager sets it.
    void setDumpConfiguration(uint32_t configuration) { _dumpConfiguration = configuration; }
    uint32_t getDumpConfiguration() const { return _dumpConfiguration; }

    // Reports every file left in the map that got past its confirmation to
    // the listener ("OK" or "NG" for those that ended, else "ST" or "SW")
    // and returns the reason given or the unexpected end. A null listener
    // throws SefoNullPointerException.
    uint16_t dumpFilesRemaining(uint16_t reason, ZyrdiTransferOutputListener* listener);

protected:
    void _checkOwnFile(const ZyrdtFile& file) const override;
    uint64_t _amountRemaining(const ZyrdtFile& file) const override;

private:
    uint32_t _dumpConfiguration = 0;
};

}  // namespace _zyr::driver::transfer::initiator
