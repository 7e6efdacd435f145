#pragma once

#include <cstdint>

#include "engine/transfer/files/ZyrdtWorkingFileMap.h"

namespace _zyr::driver::transfer::responder {

class ZyrdrTransferOutputListener;

// The receiving side's map of files in work: its byte total counts the
// bytes announced but not yet received; the data-chunk receiver takes each
// chunk's counted length off with removeAmount.
class ZyrdtrWorkingFileMap : public ZyrdtWorkingFileMap {
public:
    ZyrdtrWorkingFileMap() = default;
    ~ZyrdtrWorkingFileMap() override;

    // The number of sources does not change the dump; a loop-back copy
    // writes no records.
    void setDumpConfiguration(uint32_t numberOfSources, bool loopback);
    bool isLoopback() const { return _loopback; }

    // Reports every file left in the map that got past its confirmation to
    // the listener ("OK" or "NG" for those that ended, else "ST" or "SW")
    // and returns the reason given or the unexpected end. A null listener
    // throws SefoNullPointerException.
    uint16_t dumpFilesRemaining(uint16_t reason, ZyrdrTransferOutputListener* listener);
    // Lets every file's writer finish its privileged work, in sequence order.
    void onPrePrivilegeSeparationReverting();
    // Lets go of every file's writer (ZyrdtrFile::abandonWriter).
    void abandonWriters();

protected:
    void _checkOwnFile(const ZyrdtFile& file) const override;
    uint64_t _amountRemaining(const ZyrdtFile& file) const override;

private:
    bool _loopback = false;
};

}  // namespace _zyr::driver::transfer::responder
