#pragma once

#include <cstdint>

#include "engine/operations/statistics/VuriConversionStatistics.h"
#include "engine/transfer/responder/writer/ZyrdtrDataChunkReceiverStatistics.h"
#include "engine/transfer/responder/writer/ZyrdtrDataChunkWriterStatistics.h"
#include "engine/transfer/responder/offers/ZyrdtrFileDigestCalculatorStatistics.h"
#include "engine/transfer/statistics/ZyrdtFileFinderStatistics.h"
#include "engine/transfer/responder/offers/ZyrdtrFileResponderStatistics.h"
#include "engine/transfer/responder/mirroring/ZyrdtrFileSyncStatistics.h"

namespace _zyr::driver::transfer {

// What the whole receiving half did: the name conversions (the base), the
// files' outcomes and payload bytes, and one record per worker module. The
// record of an optional module the half has not got stays zero.
class ZyrdtResponderStatistics : public VuriResponderStatistics {
public:
    struct Files {
        uint64_t finReceived = 0;
        uint64_t writeFinished = 0;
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

    ZyrdtResponderStatistics() = default;
    ZyrdtResponderStatistics(const ZyrdtResponderStatistics&) = delete;
    ZyrdtResponderStatistics& operator=(const ZyrdtResponderStatistics&) = delete;

    // Copies every part into the target.
    void query(ZyrdtResponderStatistics& target) const;
    // The base's line, the files line, then the modules' records.
    void printToStd() const override;

    Files& getFiles() { return _files; }
    const Files& getFiles() const { return _files; }
    responder::ZyrdtrFileResponderStatistics& getFileResponderStatistics() { return _fileResponder; }
    responder::ZyrdtrFileDigestCalculatorStatistics& getFileDigestCalculatorStatistics() {
        return _fileDigestCalculator;
    }
    ZyrdtFileFinderStatistics& getFileFinderStatistics() { return _fileFinder; }
    responder::ZyrdtrFileSyncDeleterStatistics& getFileSyncDeleterStatistics() { return _fileSyncDeleter; }
    responder::ZyrdtrFileSyncRequesterStatistics& getFileSyncRequesterStatistics() { return _fileSyncRequester; }
    responder::ZyrdtrDataChunkReceiverStatistics& getDataChunkReceiverStatistics() { return _dataChunkReceiver; }
    responder::ZyrdtrDataChunkWriterStatistics& getDataChunkWriterStatistics() { return _dataChunkWriter; }

private:
    Files _files;
    responder::ZyrdtrFileResponderStatistics _fileResponder;
    responder::ZyrdtrFileDigestCalculatorStatistics _fileDigestCalculator;
    ZyrdtFileFinderStatistics _fileFinder;
    responder::ZyrdtrFileSyncDeleterStatistics _fileSyncDeleter;
    responder::ZyrdtrFileSyncRequesterStatistics _fileSyncRequester;
    responder::ZyrdtrDataChunkReceiverStatistics _dataChunkReceiver;
    responder::ZyrdtrDataChunkWriterStatistics _dataChunkWriter;
};

}  // namespace _zyr::driver::transfer
