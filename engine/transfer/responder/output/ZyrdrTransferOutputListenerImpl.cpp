/*
 * Turns the receiving side's output events into text lines by way of the base class's protected
 * helpers; this layer picks the fields and the wording and keeps no state. Options and destination
 * become callback parameter lines, mirroring results become records, and the deletion of a
 * conflicting entry goes to the server's log. setup has to run before any event, since it hands
 * the base its log handlers.
 */
#include "engine/transfer/responder/output/ZyrdrTransferOutputListenerImpl.h"

#include "engine/transfer/ZyrdtPropertiesOptionLines.h"
#include "engine/transfer/responder/ZyrdtrProperties.h"

namespace _zyr::driver::transfer::responder {

// "recv" is what %o prints in an out-format line; "FT U " starts the server log's line for a
// received file, as in "FT U /d/a b".
ZyrdrTransferOutputListenerImpl::ZyrdrTransferOutputListenerImpl()
    : ZyrdtTransferOutputListenerImpl(CLAZZ_, "recv", "FT U ") {}

void ZyrdrTransferOutputListenerImpl::setup(uint32_t numberOfSources, SEFOLogHandler* output,
                                            SEFOLogHandler* callbackParameter, SEFOLogHandler* callbackResult,
                                            const std::string& remoteEndPoint, const std::string& loginUser,
                                            bool scpStyle, const std::string& outFormat, bool loopBack) {
    _setup(numberOfSources, output, callbackParameter, callbackResult, remoteEndPoint, loginUser, scpStyle, outFormat);
    // With loopBack set even an outFormat of "%n" yields no lines; the rest of the set-up is the
    // same in both cases.
    if (loopBack) _leaveOutFormatLinesOut();
}

void ZyrdrTransferOutputListenerImpl::onSourceDetermined(uint32_t, const std::string&, uint16_t, const std::string&) {}

void ZyrdrTransferOutputListenerImpl::onDestinationDetermined(const std::string&, uint16_t,
                                                              const std::string& normalizedDestination) {
    // Only the normalized form is written; a newline in it comes out as \#012, so the DST entry
    // stays one line.
    _guarded("on_destination_determined",
             [&] { _writeParameterLine(ZyrdtOutputLines::destinationHeader(normalizedDestination)); });
}

void ZyrdrTransferOutputListenerImpl::onParametersDetermined(const ZyrdtrProperties& properties) {
    _guarded("on_parameters_determined", [&] {
        // One line per option; default properties make 31 of them.
        for (const std::string& line : ZyrdtOutputLines::optionLines(optionLineValuesOf(properties), false)) {
            _writeParameterLine(line);
        }
    });
}

void ZyrdrTransferOutputListenerImpl::onFileWriteFinished(uint32_t, uint32_t, const std::string&, const std::string&,
                                                          const std::string& specifier, bool, bool, int64_t size,
                                                          int64_t resumePosition, int64_t writtenPosition) {
    _fileWriteFinished(specifier, size, resumePosition, writtenPosition);
}

void ZyrdrTransferOutputListenerImpl::onConflictedFileDeletedOnSync(uint32_t, uint32_t, const std::string& path) {
    // The FT tag tells this deletion from one made by mirroring, which is tagged FS.
    _guarded("on_conflicted_file_deleted_on_sync", [&] { _writeServerLine("FileDeleted[FT] ", path); });
}

void ZyrdrTransferOutputListenerImpl::onSyncFileCompleted(uint32_t sequence, const std::string& status, uint16_t reason,
                                                          const std::string& path, const std::string&,
                                                          const std::string& specifier, bool deleted) {
    // When deleted is set, the server's log gets a FileDeleted[FS] line ahead of the FS line; a
    // kept entry gets the FS line alone.
    _syncFileCompleted(sequence, status, reason, path, specifier, deleted);
}

void ZyrdrTransferOutputListenerImpl::onSyncFileRejected(uint32_t sequence, const std::string& status, uint16_t reason,
                                                         const std::string& path, const std::string&,
                                                         const std::string&) {
    // Shares its form with onSyncFileError, for example "NG A018 FS 80000003 /d/full"; the first
    // argument tells the two events apart.
    _syncFileFailed("on_sync_file_rejected", sequence, status, reason, path);
}

void ZyrdrTransferOutputListenerImpl::onSyncFileError(uint32_t sequence, const std::string& status, uint16_t reason,
                                                      const std::string& path, const std::string&, const std::string&) {
    _syncFileFailed("on_sync_file_error", sequence, status, reason, path);
}

}  // namespace _zyr::driver::transfer::responder
