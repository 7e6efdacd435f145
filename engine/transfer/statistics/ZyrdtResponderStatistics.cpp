/*
 * Both methods walk the same parts, the base record, the file counters and the seven module
 * records, and leave the work to each part. A part added to the class must be entered in both by
 * hand.
 */
#include "engine/transfer/statistics/ZyrdtResponderStatistics.h"

#include <cinttypes>
#include <cstdio>

namespace _zyr::driver::transfer {

void ZyrdtResponderStatistics::query(ZyrdtResponderStatistics& target) const {
    // The cast picks the base's assignment, as this class's own is deleted.
    static_cast<VuriResponderStatistics&>(target) = *this;
    target._files = _files;
    _fileResponder.query(target._fileResponder);
    _fileDigestCalculator.query(target._fileDigestCalculator);
    _fileFinder.query(target._fileFinder);
    _fileSyncDeleter.query(target._fileSyncDeleter);
    _fileSyncRequester.query(target._fileSyncRequester);
    _dataChunkReceiver.query(target._dataChunkReceiver);
    _dataChunkWriter.query(target._dataChunkWriter);
}

void ZyrdtResponderStatistics::printToStd() const {
    VuriResponderStatistics::printToStd();
    // Five of the nine counters are printed; the directory, regular-file and payload-byte counts
    // are left out.
    std::printf("Transfer responder statistics : files %" PRIu64 "/%" PRIu64 "/%" PRIu64 "/%" PRIu64 "/%" PRIu64 "\n",
                _files.finReceived, _files.writeFinished, _files.completed, _files.rejected, _files.error);
    _fileResponder.printToStd();
    _fileDigestCalculator.printToStd();
    _fileFinder.printToStd();
    _fileSyncRequester.printToStd();
    _fileSyncDeleter.printToStd();
    _dataChunkReceiver.printToStd();
    _dataChunkWriter.printToStd();
}

}  // namespace _zyr::driver::transfer
