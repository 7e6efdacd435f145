#pragma once

#include <atomic>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/operations/document-roots/VuriDocumentRoot.h"
#include "engine/transfer/responder/destination/ZyrdtrDestinationEntries.h"
#include "engine/transfer/responder/destination/ZyrdtrEarlierTemporaryFiles.h"
#include "engine/transfer/responder/destination/ZyrdtrLiveTemporaryFiles.h"
#include "engine/transfer/responder/offers/ZyrdtrAheadLook.h"
#include "engine/transfer/responder/offers/ZyrdtrFileResponder.h"
#include "engine/transfer/responder/offers/ZyrdtrSpareAheadLooks.h"
#include "engine/transfer/responder/writer/ZyrdtrWriterSetup.h"

namespace _zyr::driver::transfer::responder {

class ZyrdtrFile;
class ZyrdtrFileRecordOffer;
class ZyrdtrManager;

// The file responder's records and site in a transfer: the receiving side's
// file records (ZyrdtrFile) judged as offers, the manager's tracking of
// them, its document roots, filter rules, questions and backups, and the
// destination's entries reached beneath the destination.
//
// Used from the responder's thread only, but for lookAhead, which the
// looking-ahead thread calls with a record not yet judged and which touches
// nothing else: an offer handed out stays valid until the next one.
class ZyrdtrFileResponderRecords : public ZyrdtrFileResponderFiles, public ZyrdtrFileValidationSite {
public:
    // The manager must be set up (its destination is read).
    explicit ZyrdtrFileResponderRecords(ZyrdtrManager& manager);
    ~ZyrdtrFileResponderRecords() override;

    ZyrdtrFileOffer& offerOf(ZyrdtFile& file) override;
    ZyrdtrFileValidationSite& validationSite() override { return *this; }
    bool hasDigest(ZyrdtFile& file) override;
    uint16_t takeDeletingResultReason(ZyrdtFile& file) override;
    std::unique_ptr<sefo::io::SefoFileAttributes> destinationAttributes(ZyrdtFile& file) override;
    void notifyFilePreConfirming(ZyrdtFile& file) override;
    void notifyFilePreConfirmed(ZyrdtFile& file) override;
    void notifyFileConfirming(ZyrdtFile& file) override;
    void notifyFileAccepted(ZyrdtFile& file) override;
    bool lockAhead(ZyrdtFile& file) override;
    void admitData(ZyrdtFile& file) override;
    void notifyFileCompleted(ZyrdtFile& file, uint16_t reason) override;
    void notifyFileRejected(ZyrdtFile& file, uint16_t reason) override;
    void removeFileAmount(uint64_t amount) override;
    void letWatchesGo() override;
    void lookAhead(const std::vector<ZyrdtFileRef>& files) override;

    ZyrdtrDestinationKind inspect(const std::string& path) override;
    ZyrdtrDestinationKind inspectPartialDirFile(const ZyrdtrFileOffer& file) override;
    uint8_t acquire(const ZyrdtrFileOffer& file, uint8_t accessType) override;
    void forgetCheckedPath() override;
    bool isExcludedByFilter(const ZyrdtrFileOffer& file) override;
    std::optional<std::string> findOutputResult(const ZyrdtrFileOffer& file) override;
    bool requestConfirmUI(const ZyrdtrFileOffer& file) override;
    bool requestConfirmFF(const ZyrdtrFileOffer& file) override;
    // The responder pauses the session itself.
    void requestPause(bool) override {}
    void pushToDigestCalculation(ZyrdtrFileOffer& file) override;
    bool supportsDanglingSymlinkError() override;
    void removeEarlierTemporaryFiles(const ZyrdtrFileOffer& file) override;
    std::vector<std::string> entries(const std::string& path) override { return _entries.entries(path); }
    bool remove(const std::string& path, bool directory) override { return _entries.remove(path, directory); }
    bool replaceByDirectory(const ZyrdtrFileOffer& file, const std::string& path) override;
    void holdForCommit(const std::string& path) override;
    void settleOffer(const std::string& path, bool directory) override;
    bool keepsLinkedDirectory(const std::string& path) override;
    void holdBeneathKeptLink(const std::string& path) override;
    bool backupFileRsyncCompatible(const ZyrdtrFileOffer& file, const std::string& path, const std::string& specifier,
                                   bool excluded) override;
    void notifyFileDeleting(ZyrdtrFileOffer& file, uint16_t reason) override;
    void notifyConflictedFileDeletedOnSync(uint32_t sourceIndex, uint32_t sequence, const std::string& path) override;

private:
    void _giveIdenticalFileItsAttributes(ZyrdtrFile& record, uint16_t reason);
    static ZyrdtrFile& _record(ZyrdtFile& file);
    static ZyrdtrFile& _record(const ZyrdtrFileOffer& offer);

    ZyrdtrManager& _manager;
    // How the writer will wait for file locks, for lockAhead: made at its
    // first need.
    std::unique_ptr<ZyrdtrFile::WriterSetup> _writerSetup;
    ZyrdtrDestinationEntries _entries;
    ZyrdtrEarlierTemporaryFiles _earlierTemporaryFiles;
    // The looking-ahead thread's own: its held directories and watches, and
    // the looks of a run until they are confirmed.
    ZyrdtrDestinationEntries _aheadEntries;
    std::vector<std::unique_ptr<ZyrdtrAheadLook>> _aheadLooks;
    ZyrdtrSpareAheadLooks _spareLooks;
    // Each question's beginning and end, counted: a look made ahead before
    // a question's answer is not taken after it.
    std::atomic<uint64_t> _questions{0};
    std::unique_ptr<ZyrdtrFileRecordOffer> _offer;
    // Where the record last checked lies (the responder's thread alone
    // judges files).
    const ZyrdtrFile* _checkedRecord = nullptr;
    std::optional<_zyr::driver::VuriDocumentRoot::CheckedPath> _checked;
    // The last look at the destination within the judgement under way,
    // forgotten with the checked path: the document roots' check of the
    // offer's own path answers from the judgement's look at it.
    ZyrdtrDestinationEntries::Look _look;
    // Whether _look is the judgement's look at its offer's own path, with
    // what it found and the questions counted before it: a file the
    // judgement lets on to its confirmation keeps it as a look made ahead.
    struct OwnLook {
        bool made = false;
        ZyrdtrDestinationKind kind;
        uint64_t questions = 0;
    } _ownLook;
    // The links kept to directories within the tree the mirror walks, and
    // the holds on the names offered beneath them (holdBeneathKeptLink).
    std::vector<std::string> _keptLinks;
    std::vector<ZyrdtrLiveTemporaryFiles::Hold> _beneathKeptLinks;
};

}  // namespace _zyr::driver::transfer::responder
