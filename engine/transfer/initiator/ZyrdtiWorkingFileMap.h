#pragma once

#include <cstddef>
#include <cstdint>
#include <map>

#include "engine/transfer/ZyrdtFileMap.h"
#include "engine/transfer/initiator/ZyrdtiFile.h"

namespace _zyr::driver::transfer::initiator {

class ZyrdiTransferOutputListener;

// The sending side's map of files in work (and, with ahead listing, of files
// listed ahead). It keeps the sequences it holds in ascending order for the
// end-of-transfer dump, and its byte total counts the bytes still to send of
// the files held rather than their sizes: put adds a file's size, the bytes
// handed to the session and an accepted resume position are taken off with
// removeAmount, and remove takes off what the file still had to send. The
// total never passes below zero: a subtraction beyond it leaves 0, so a
// resumed file whose position was taken off twice cannot wrap the total and
// make the map refuse every further file.
class ZyrdtiWorkingFileMap : public ZyrdtFileMap {
public:
    static constexpr uint16_t REASON_UNEXPECTED_TERMINATION_ = 0x9FFC;
    // Files never acknowledged that the dump lists; the rest are counted.
    static constexpr size_t MAXIMUM_WAITING_FILES_LISTED_ = 1000;

    ZyrdtiWorkingFileMap() = default;
    ~ZyrdtiWorkingFileMap() override;

    // Only the sending side's files are held: another file throws
    // SefoIllegalArgumentException, a null one SefoNullPointerException.
    bool put(uint32_t sequence, ZyrdtFile* file, ZyrdtFileRef* replaced = nullptr) override;
    ZyrdtFileRef remove(uint32_t sequence) override;
    void removeAmount(uint64_t bytes);
    // Forgets the sequence for the dump only; the caller holds the map's lock.
    void _removeFileRemaining(uint32_t sequence);

    // The number of sources, as the manager sets it.
    void setDumpConfiguration(uint32_t configuration) { _dumpConfiguration = configuration; }
    uint32_t getDumpConfiguration() const { return _dumpConfiguration; }

    // Reports every file left in the map that got past its confirmation to
    // the listener, in ascending sequence ("OK" or "NG" for those that
    // ended, "ST" for those the peer acknowledged in part, "SW" for the
    // first 1,000 others and one omitted count for the rest) and returns
    // the reason given, or when that is 0, 0x9FFC when a file ended other
    // than completed or rejected, else 0. Runs once the modules have
    // stopped. A null listener throws SefoNullPointerException.
    uint16_t dumpFilesRemaining(uint16_t reason, ZyrdiTransferOutputListener* listener);
    // The result so far, updated for one file of the dump.
    static uint16_t _validateFinishingState(const ZyrdtFile* file, uint16_t reason, uint16_t result);

private:
    uint32_t _dumpConfiguration = 0;
    std::map<uint32_t, ZyrdtiFileRef> _filesRemaining;
};

}  // namespace _zyr::driver::transfer::initiator
