#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "engine/transfer/files/ZyrdtFileMap.h"

namespace _zyr::driver::transfer {

// A side's map of files in work (and, with ahead listing, of files listed
// ahead). The end-of-transfer dump visits them in ascending sequence, and
// its byte total counts the bytes still to move of
// the files held rather than their sizes: put adds a file's size, the side
// takes the bytes moved off with removeAmount, and remove takes off what the
// file still had to move. The total never passes below zero: a subtraction
// beyond it leaves 0, so an amount taken off twice cannot wrap the total and
// make the map refuse every further file.
class ZyrdtWorkingFileMap : public ZyrdtFileMap {
public:
    static constexpr uint16_t REASON_UNEXPECTED_TERMINATION_ = 0x9FFC;
    // Files never acknowledged that the dump lists; the rest are counted.
    static constexpr size_t MAXIMUM_WAITING_FILES_LISTED_ = 1000;

    ZyrdtWorkingFileMap() = default;
    ~ZyrdtWorkingFileMap() override;

    // Only the side's own files are held: another file throws
    // SefoIllegalArgumentException, a null one SefoNullPointerException.
    bool put(uint32_t sequence, ZyrdtFile* file, ZyrdtFileRef* replaced = nullptr) override;
    ZyrdtFileRef remove(uint32_t sequence) override;
    void removeAmount(uint64_t bytes);

    // The result so far, updated for one file of the dump: a given reason
    // stays; otherwise the first file that ended other than completed or
    // rejected makes it 0x9FFC (logged once).
    static uint16_t _validateFinishingState(const ZyrdtFile* file, uint16_t reason, uint16_t result);

    // The records of a side's dump.
    class DumpReport {
    public:
        virtual ~DumpReport() = default;
        // A file that completed, was rejected or failed, by its state.
        virtual void ended(const ZyrdtFile& file, uint8_t state) = 0;
        // A file between its acceptance and its end, "ST" or "SW".
        virtual void waiting(const ZyrdtFile& file, const char* status) = 0;
        virtual void omitted(uint64_t count) = 0;
    };

protected:
    // Throws SefoIllegalArgumentException for a file of the other side.
    virtual void _checkOwnFile(const ZyrdtFile& file) const = 0;
    // What the file still has to move.
    virtual uint64_t _amountRemaining(const ZyrdtFile& file) const = 0;

    // Visits the files left in ascending sequence: those that got past their
    // confirmation are reported ("ST" for those acknowledged in part, "SW"
    // for the first 1,000 others and one omitted count for the rest) unless
    // records is false. Returns the reason given, or when that is 0, the
    // unexpected end of _validateFinishingState. Runs once the modules have
    // stopped.
    uint16_t _dumpFilesRemaining(uint16_t reason, DumpReport& report, bool records);
    // The files held, in ascending sequence.
    std::vector<ZyrdtFileRef> _filesInOrder() const;
};

}  // namespace _zyr::driver::transfer
