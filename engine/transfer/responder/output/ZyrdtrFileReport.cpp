/*
 * Unpacks a received file's state into the argument lists of the output listener, one method per
 * outcome or stage. Each method is static and keeps nothing: it reads the file, takes the paths
 * from names and makes exactly one listener call. Completion needs the most care, since
 * attributes, item changes and digest may each be absent and are then passed as zeros or null. The
 * file and the names have to stay valid for the length of the call.
 */
#include "engine/transfer/responder/output/ZyrdtrFileReport.h"

#include <time.h>

#include "engine/transfer/responder/output/ZyrdrTransferOutputListener.h"
#include "engine/transfer/responder/destination/ZyrdtrFile.h"
#include "engine/transfer/session/VuriTransferFileAnalysisInfo.h"

namespace _zyr::driver::transfer::responder {

namespace {
// Fixed status words for completion and error; a rejection's word depends on its reason instead.
constexpr const char* OK = "OK";
constexpr const char* NG = "NG";

// The attributes of the destination entry itself, for the dump; the presence check comes first, so
// an entry whose attributes were not read gives zeros.
ZyrdtrFileReport::Attributes ownAttributesOf(const ZyrdtrFile& file) {
    if (!file.hasFileAttributes()) return {};
    // The getter wants a timespec to fill, but only the seconds it returns are kept.
    struct timespec modified {};
    return {file.getMode(), file.getUID(), file.getGID(), file.getMTime(&modified)};
}
}  // namespace

// The same four values as the peer sent them, guarded by the peer's own presence check: either
// side's attributes may be there without the other's.
ZyrdtrFileReport::Attributes ZyrdtrFileReport::counterAttributesOf(const ZyrdtrFile& file) {
    if (!file.hasCounterFileAttributes()) return {};
    struct timespec modified {};
    return {file.getCounterFileMode(), file.getCounterFileUID(), file.getCounterFileGID(),
            file.getCounterFileMTime(&modified)};
}

void ZyrdtrFileReport::completed(ZyrdrTransferOutputListener& listener, const ZyrdtrFile& file, const Names& names,
                                 uint16_t reason, bool ownAttributes) {
    // Only the mode, owner, group and time depend on ownAttributes; the other values reported are
    // the same for notification and dump.
    const Attributes attributes = ownAttributes ? ownAttributesOf(file) : counterAttributesOf(file);
    // Zeroed first, because the query below is left out when the file's own attributes were not
    // read and the array is passed on regardless.
    uint8_t itemChanges[session::VuriTransferFileAnalysisInfo::NUMBER_OF_ITEM_CHANGES_] = {};
    if (file.hasFileAttributes()) file.queryItemChanges(itemChanges);
    // Asked once and used twice, so that pointer and length agree: both are the writer's, or they
    // are null and 0. The length is narrowed to 16 bits for the listener.
    const bool digest = file.hasDigestWriter();
    listener.onFileCompleted(file.getSourceIndex(), file.getSequence(), OK, reason, names.path, names.normalizedPath(),
                             file.getSpecifier(), file.getLinkTargetNameRequested(), file.isDirectoryEnter(),
                             file.isDirectoryExit(), static_cast<int64_t>(file.getFileSize()),
                             static_cast<int64_t>(file.getResumePosition()), file.getWrittenPosition(),
                             file.isToPerformAsDirectory(), file.isToPerformAsLink(), file.isToPerformAsDevice(),
                             file.isToPerformAsSpecial(), attributes.mode, attributes.uid, attributes.gid,
                             attributes.modificationTime, digest ? file.getDigestWriterPtr() : nullptr,
                             digest ? static_cast<uint16_t>(file.getDigestWriterLength()) : uint16_t{0}, itemChanges);
}

void ZyrdtrFileReport::rejected(ZyrdrTransferOutputListener& listener, const ZyrdtrFile& file, const Names& names,
                                uint16_t reason) {
    // The status word is derived from the reason, so a file passed over on purpose need not be
    // reported like a failure.
    listener.onFileRejected(file.getSourceIndex(), file.getSequence(), rejectionStatusOf(reason), reason, names.path,
                            names.normalizedPath(), file.getSpecifier(), file.getLinkTargetNameRequested(),
                            file.isDirectoryEnter(), file.isDirectoryExit());
}

void ZyrdtrFileReport::error(ZyrdrTransferOutputListener& listener, const ZyrdtrFile& file, const Names& names,
                             uint16_t reason) {
    listener.onFileError(file.getSourceIndex(), file.getSequence(), NG, reason, names.path, names.normalizedPath(),
                         file.getSpecifier(), file.getLinkTargetNameRequested(), file.isDirectoryEnter(),
                         file.isDirectoryExit());
}

// The caller chooses the status word; there is no reason to report yet, so none is passed.
void ZyrdtrFileReport::waiting(ZyrdrTransferOutputListener& listener, const ZyrdtrFile& file, const Names& names,
                               const char* status) {
    listener.onFileWaiting(file.getSourceIndex(), file.getSequence(), status, names.path, names.normalizedPath(),
                           file.getSpecifier(), file.isDirectoryEnter(), file.isDirectoryExit());
}

// Like waiting, but with the status word fixed.
void ZyrdtrFileReport::inTransfer(ZyrdrTransferOutputListener& listener, const ZyrdtrFile& file, const Names& names) {
    listener.onFileTransfer(file.getSourceIndex(), file.getSequence(), "ST", names.path, names.normalizedPath(),
                            file.getSpecifier(), file.isDirectoryEnter(), file.isDirectoryExit());
}

}  // namespace _zyr::driver::transfer::responder
