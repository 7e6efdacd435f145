#include "engine/transfer/statistics/ZyrdtInitiatorStatistics.h"

#include <cinttypes>
#include <cstdio>

namespace _zyr::driver::transfer {

void ZyrdtInitiatorStatistics::query(ZyrdtInitiatorStatistics& target) const {
    static_cast<VuriInitiatorStatistics&>(target) = *this;
    target._files = _files;
    _fileFinder.query(target._fileFinder);
    _fileRequester.query(target._fileRequester);
    _fileDigestCalculator.query(target._fileDigestCalculator);
    _fileSyncResponder.query(target._fileSyncResponder);
    _dataChunkGenerator.query(target._dataChunkGenerator);
    _dataChunkSupplier.query(target._dataChunkSupplier);
}

void ZyrdtInitiatorStatistics::printToStd() const {
    VuriInitiatorStatistics::printToStd();
    std::printf("Transfer initiator statistics : files %" PRIu64 "/%" PRIu64 "/%" PRIu64 "\n", _files.completed,
                _files.rejected, _files.error);
    _fileFinder.printToStd();
    _fileRequester.printToStd();
    _fileDigestCalculator.printToStd();
    _fileSyncResponder.printToStd();
    _dataChunkGenerator.printToStd();
    _dataChunkSupplier.printToStd();
}

}  // namespace _zyr::driver::transfer
