#include "engine/transfer/initiator/output/ZyrdtiFileReport.h"

#include "engine/transfer/output/ZyrdtOutputRecord.h"
#include "engine/transfer/initiator/output/ZyrdiTransferOutputListener.h"
#include "engine/transfer/initiator/sources/ZyrdtiFile.h"
#include "engine/transfer/session/VuriTransferFileAnalysisInfo.h"

namespace _zyr::driver::transfer::initiator {

void ZyrdtiFileReport::completed(ZyrdiTransferOutputListener& listener, const ZyrdtiFile& file, const Names& names,
                                 uint16_t reason, const ZyrdtOutputRecord* record) {
    const ZyrdtiFile::ReportedAttributes attributes = file.getReportedAttributes();
    const bool analysed = file.hasCounterFileAnalysisInformation();
    uint8_t itemChanges[session::VuriTransferFileAnalysisInfo::NUMBER_OF_ITEM_CHANGES_] = {};
    if (analysed) file.queryCounterFileAnalysisInformationItemChanges(itemChanges);
    const std::string empty;
    listener.onFileCompleted(
        file.getSourceIndex(), file.getSequence(), OK_, reason, record != nullptr ? record->getPath() : names.path,
        record != nullptr ? empty : names.normalizedPath(), record != nullptr ? empty : file.getSpecifier(),
        record != nullptr ? empty : file.getReportedLinkTarget(), file.isDirectoryEnter(), file.isDirectoryExit(),
        static_cast<int64_t>(file.getFileSize()), static_cast<int64_t>(file.getResumePosition()),
        file.getWrittenPosition(), file.isToPerformAsDirectory(), file.isToPerformAsLink(), file.isToPerformAsDevice(),
        file.isToPerformAsSpecial(), attributes.mode, attributes.uid, attributes.gid, attributes.modificationTime,
        analysed ? file.getCounterFileAnalysisInformationChecksumPtr() : nullptr,
        analysed ? file.getCounterFileAnalysisInformationChecksumLength() : 0, analysed ? itemChanges : nullptr);
}

void ZyrdtiFileReport::rejected(ZyrdiTransferOutputListener& listener, const ZyrdtiFile& file, const Names& names,
                                uint16_t reason) {
    listener.onFileRejected(file.getSourceIndex(), file.getSequence(), wordOfRejection(reason), reason, names.path,
                            names.normalizedPath(), file.getSpecifier(), file.getReportedLinkTarget(),
                            file.isDirectoryEnter(), file.isDirectoryExit());
}

void ZyrdtiFileReport::error(ZyrdiTransferOutputListener& listener, const ZyrdtiFile& file, const Names& names,
                             uint16_t reason) {
    listener.onFileError(file.getSourceIndex(), file.getSequence(), NG_, reason, names.path, names.normalizedPath(),
                         file.getSpecifier(), file.getReportedLinkTarget(), file.isDirectoryEnter(),
                         file.isDirectoryExit());
}

void ZyrdtiFileReport::waiting(ZyrdiTransferOutputListener& listener, const ZyrdtiFile& file, const Names& names,
                               const char* status) {
    listener.onFileWaiting(file.getSourceIndex(), file.getSequence(), status, names.path, names.normalizedPath(),
                           file.getSpecifier(), file.isDirectoryEnter(), file.isDirectoryExit());
}

void ZyrdtiFileReport::inTransfer(ZyrdiTransferOutputListener& listener, const ZyrdtiFile& file, const Names& names) {
    listener.onFileTransfer(file.getSourceIndex(), file.getSequence(), "ST", names.path, names.normalizedPath(),
                            file.getSpecifier(), file.isDirectoryEnter(), file.isDirectoryExit());
}

}  // namespace _zyr::driver::transfer::initiator
