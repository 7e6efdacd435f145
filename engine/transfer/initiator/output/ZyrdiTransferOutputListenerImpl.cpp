#include "engine/transfer/initiator/output/ZyrdiTransferOutputListenerImpl.h"

#include "engine/transfer/ZyrdtPropertiesOptionLines.h"
#include "engine/transfer/initiator/ZyrdtiProperties.h"

namespace _zyr::driver::transfer::initiator {

ZyrdiTransferOutputListenerImpl::ZyrdiTransferOutputListenerImpl()
    : ZyrdtTransferOutputListenerImpl(CLAZZ_, "send", "FT D ") {}

void ZyrdiTransferOutputListenerImpl::setup(uint32_t numberOfSources, SEFOLogHandler* output,
                                            SEFOLogHandler* callbackParameter, SEFOLogHandler* callbackResult,
                                            const std::string& remoteEndPoint, const std::string& loginUser,
                                            bool scpStyle, const std::string& outFormat) {
    _setup(numberOfSources, output, callbackParameter, callbackResult, remoteEndPoint, loginUser, scpStyle, outFormat);
}

void ZyrdiTransferOutputListenerImpl::onSourceDetermined(uint32_t index, const std::string&, uint16_t,
                                                         const std::string& path) {
    _guarded("on_source_determined",
             [&] { _writeParameterLine(ZyrdtOutputLines::sourceHeader(_getNumberOfSources(), index, path)); });
}

void ZyrdiTransferOutputListenerImpl::onDestinationDetermined(const std::string&, uint16_t, const std::string&) {}

void ZyrdiTransferOutputListenerImpl::onParametersDetermined(const ZyrdtiProperties& properties) {
    _guarded("on_parameters_determined", [&] {
        ZyrdtOptionLineValues values = optionLineValuesOf(properties);
        values.noSessionIO = properties.isNoSessionIO();
        for (const std::string& line : ZyrdtOutputLines::optionLines(values, true)) _writeParameterLine(line);
    });
}

void ZyrdiTransferOutputListenerImpl::onFileReadFinished(uint32_t, uint32_t, const std::string& path,
                                                         const std::string&, const std::string&, bool, bool) {
    _guarded("on_file_read_finished", [&] { _writeServerLine("FileRead[FT] ", path); });
}

void ZyrdiTransferOutputListenerImpl::onFileWriteFinished(uint32_t, uint32_t, const std::string&, const std::string&,
                                                          const std::string& specifier, int64_t size,
                                                          int64_t resumePosition, int64_t writtenPosition) {
    _fileWriteFinished(specifier, size, resumePosition, writtenPosition);
}

void ZyrdiTransferOutputListenerImpl::onSyncFileCompleted(uint32_t sequence, const std::string& status, uint16_t reason,
                                                          const std::string& path, const std::string& specifier, bool,
                                                          uint32_t) {
    _syncFileCompleted(sequence, status, reason, path, specifier, false);
}

void ZyrdiTransferOutputListenerImpl::onSyncFileRejected(uint32_t sequence, const std::string& status, uint16_t reason,
                                                         const std::string& path, const std::string&, bool, uint32_t) {
    _syncFileFailed("on_sync_file_rejected", sequence, status, reason, path);
}

void ZyrdiTransferOutputListenerImpl::onSyncFileError(uint32_t sequence, const std::string& status, uint16_t reason,
                                                      const std::string& path, const std::string&, bool, uint32_t) {
    _syncFileFailed("on_sync_file_error", sequence, status, reason, path);
}

}  // namespace _zyr::driver::transfer::initiator
