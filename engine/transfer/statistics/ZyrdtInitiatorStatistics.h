#pragma once

#include <cstdint>

#include "engine/operations/statistics/VuriConversionStatistics.h"
#include "engine/transfer/initiator/chunks/ZyrdtiDataChunkGeneratorStatistics.h"
#include "engine/transfer/initiator/chunks/ZyrdtiDataChunkSupplierStatistics.h"
#include "engine/transfer/initiator/requests/ZyrdtiFileDigestCalculatorStatistics.h"
#include "engine/transfer/statistics/ZyrdtFileFinderStatistics.h"
#include "engine/transfer/initiator/requests/ZyrdtiFileRequesterStatistics.h"
#include "engine/transfer/initiator/requests/ZyrdtiFileSyncResponderStatistics.h"

namespace _zyr::driver::transfer {

// What the whole sending half did: the name conversions (the base), the
// files' outcomes and payload bytes, and one record per worker module. The
// record of an optional module the half has not got stays zero.
class ZyrdtInitiatorStatistics : public VuriInitiatorStatistics {
public:
    struct Files {
        uint64_t completed = 0;
        uint64_t directoriesInCompleted = 0;
        // Of the completed entries, the regular files; and the folders
        // made, counted apart from the completed entries.
        uint64_t regularInCompleted = 0;
        uint64_t directoriesMade = 0;
        uint64_t rejected = 0;
        uint64_t error = 0;
        uint64_t payloadBytes = 0;
    };

    ZyrdtInitiatorStatistics() = default;
    ZyrdtInitiatorStatistics(const ZyrdtInitiatorStatistics&) = delete;
    ZyrdtInitiatorStatistics& operator=(const ZyrdtInitiatorStatistics&) = delete;

    // Copies every part into the target.
    void query(ZyrdtInitiatorStatistics& target) const;
    // The base's line, the files line, then the modules' records from the
    // finder down the pipeline.
    void printToStd() const override;

    Files& getFiles() { return _files; }
    const Files& getFiles() const { return _files; }
    ZyrdtFileFinderStatistics& getFileFinderStatistics() { return _fileFinder; }
    initiator::ZyrdtiFileRequesterStatistics& getFileRequesterStatistics() { return _fileRequester; }
    initiator::ZyrdtiFileDigestCalculatorStatistics& getFileDigestCalculatorStatistics() {
        return _fileDigestCalculator;
    }
    initiator::ZyrdtiFileSyncResponderStatistics& getFileSyncResponderStatistics() { return _fileSyncResponder; }
    initiator::ZyrdtiDataChunkGeneratorStatistics& getDataChunkGeneratorStatistics() { return _dataChunkGenerator; }
    initiator::ZyrdtiDataChunkSupplierStatistics& getDataChunkSupplierStatistics() { return _dataChunkSupplier; }

private:
    Files _files;
    ZyrdtFileFinderStatistics _fileFinder;
    initiator::ZyrdtiFileRequesterStatistics _fileRequester;
    initiator::ZyrdtiFileDigestCalculatorStatistics _fileDigestCalculator;
    initiator::ZyrdtiFileSyncResponderStatistics _fileSyncResponder;
    initiator::ZyrdtiDataChunkGeneratorStatistics _dataChunkGenerator;
    initiator::ZyrdtiDataChunkSupplierStatistics _dataChunkSupplier;
};

}  // namespace _zyr::driver::transfer
