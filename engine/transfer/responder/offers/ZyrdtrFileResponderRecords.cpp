#include "engine/transfer/responder/offers/ZyrdtrFileResponderRecords.h"

#include <sys/stat.h>

#include <algorithm>

#include <utility>

#include "engine/operations/VuriUtility.h"
#include "engine/operations/document-roots/VuriDocumentRoot.h"
#include "engine/protocol/framing/ZyrpReasonCodes.h"
#include "engine/protocol/security/versions/ZyrpProtocolVersionUtility.h"
#include "engine/transfer/output/ZyrdtOutputRecord.h"
#include "engine/transfer/files/ZyrdtSafeName.h"
#include "engine/transfer/filter/VuriTransferFileFilter.h"
#include "engine/transfer/filter/VuriTransferFileFilterList.h"
#include "engine/transfer/responder/destination/ZyrdtrBeneathDirectory.h"
#include "engine/transfer/responder/destination/ZyrdtrDirectoryModifier.h"
#include "engine/transfer/responder/destination/ZyrdtrDestination.h"
#include "engine/transfer/responder/destination/ZyrdtrFile.h"
#include "engine/transfer/responder/offers/ZyrdtrAheadLook.h"
#include "engine/transfer/responder/offers/ZyrdtrFileQuestions.h"
#include "engine/transfer/responder/offers/ZyrdtrFileRecordOffer.h"
#include "engine/transfer/responder/ZyrdtrManager.h"
#include "sefo/_std/log.h"
#include "sefo/io/SefoFileAttributes.h"
#include "sefo/rt/SefoScopeGuard.h"

namespace _zyr::driver::transfer::responder {

namespace {
using Codes = _zyr::proto::msg::ZyrpReasonCodes;
// The filter rules that apply while the receiving side answers offers.
constexpr uint8_t FILTER_ON_FILE_OFFERS = 4;
// The packed attribute form with the size.
constexpr uint32_t ATTRIBUTES_WITH_SIZE = 0x800000;

// Counts a question's beginning and its end.
class Asking {
public:
    explicit Asking(std::atomic<uint64_t>& questions) : _questions(questions) { ++_questions; }
    ~Asking() { ++_questions; }
    Asking(const Asking&) = delete;
    Asking& operator=(const Asking&) = delete;

private:
    std::atomic<uint64_t>& _questions;
};
}  // namespace

ZyrdtrFileResponderRecords::ZyrdtrFileResponderRecords(ZyrdtrManager& manager)
    : _manager(manager),
      // Beneath the directory the writer stays beneath: a single-file
      // destination's partial file lies beside it, not below it.
      _entries(manager.getDestination()->getBeneathRoot(), manager.getDestination()),
      _aheadEntries(manager.getDestination()->getBeneathRoot(), manager.getDestination()),
      _offer(std::make_unique<ZyrdtrFileRecordOffer>()) {}

ZyrdtrFileResponderRecords::~ZyrdtrFileResponderRecords() = default;

ZyrdtrFile& ZyrdtrFileResponderRecords::_record(ZyrdtFile& file) {
    return static_cast<ZyrdtrFile&>(file);
}

ZyrdtrFile& ZyrdtrFileResponderRecords::_record(const ZyrdtrFileOffer& offer) {
    return *static_cast<const ZyrdtrFileRecordOffer&>(offer).f;
}

ZyrdtrFileOffer& ZyrdtrFileResponderRecords::offerOf(ZyrdtFile& file) {
    _offer->f = &_record(file);
    return *_offer;
}

bool ZyrdtrFileResponderRecords::hasDigest(ZyrdtFile& file) {
    return _record(file).hasDigest();
}

uint16_t ZyrdtrFileResponderRecords::takeDeletingResultReason(ZyrdtFile& file) {
    return _record(file).takeDeletingResultReason();
}

std::unique_ptr<sefo::io::SefoFileAttributes> ZyrdtrFileResponderRecords::destinationAttributes(ZyrdtFile& file) {
    if (!_manager.useFileAttrsCounterSite(false)) return nullptr;
    const ZyrdtrDestinationKind destination = _entries.inspect(file.getPath());
    if (!destination.exists || destination.dangling) return nullptr;
    // The entry's attributes come from that look, made through its folder
    // held beneath the destination, never from a look by its path: a folder
    // on the way swapped for a link since leads such a look out of the
    // destination, telling the peer of what lies there, or to nothing, a
    // failure that ended the whole transfer. A link answers with its own
    // attributes: what it names may lie outside the destination.
    if (destination.symlink) {
        auto attributes = std::make_unique<sefo::io::SefoFileAttributes>();
        attributes->loadFromStat(destination.look, false, ATTRIBUTES_WITH_SIZE);
        return attributes;
    }
    file.holdStatus(destination.look);
    const sefo::_rt::SefoScopeGuard release([&file] { file.releaseStatus(); });
    file.readFileAttributes(ATTRIBUTES_WITH_SIZE);
    if (!file.hasFileAttributes()) return nullptr;
    return std::make_unique<sefo::io::SefoFileAttributes>(static_cast<uint8_t>(file.getFileAttributesType()),
                                                          file.getFileAttributesPtr(), file.getFileAttributesLength());
}

void ZyrdtrFileResponderRecords::notifyFilePreConfirming(ZyrdtFile& file) {
    _manager.notifyFilePreConfirming(&_record(file));
}
void ZyrdtrFileResponderRecords::notifyFilePreConfirmed(ZyrdtFile& file) {
    ZyrdtrFile& record = _record(file);
    // The judgement's look at the file's own path, where it found an entry,
    // stands for the confirmation's first look as one made ahead does
    // (inspect): made through the same directory a round trip earlier, it
    // is dropped there once anything beneath the destination changed that
    // could make it another entry, or a question was asked. A
    // synchronisation over a mirror looked at every file twice. A name found
    // free is looked at again instead: the destination remembers the names
    // it made free, so that look makes no call, and keeping such looks cost
    // a fresh copy more than it saved.
    if (_ownLook.made && _ownLook.kind.exists && !_look.path.empty() && _look.path == record.getPath()) {
        std::unique_ptr<ZyrdtrAheadLook> kept = _spareLooks.takeForJudgement();
        kept->kind = _ownLook.kind;
        swap(kept->look, _look);
        kept->questions = _ownLook.questions;
        record.setAheadLook(std::move(kept));
        _look = ZyrdtrDestinationEntries::Look{};
    }
    _ownLook.made = false;
    _manager.notifyFilePreConfirmed(&record);
}
void ZyrdtrFileResponderRecords::notifyFileConfirming(ZyrdtFile& file) {
    _manager.notifyFileConfirming(&_record(file));
}
void ZyrdtrFileResponderRecords::notifyFileAccepted(ZyrdtFile& file) {
    _manager.notifyFileAccepted(&_record(file));
}
bool ZyrdtrFileResponderRecords::lockAhead(ZyrdtFile& file) {
    if (!_manager.useFileLock()) return true;
    if (!_writerSetup) _writerSetup = std::make_unique<ZyrdtrFile::WriterSetup>(writerSetupOf(_manager));
    return _record(file).lockAhead(*_writerSetup);
}
void ZyrdtrFileResponderRecords::admitData(ZyrdtFile& file) {
    _record(file).admitData();
}
void ZyrdtrFileResponderRecords::notifyFileCompleted(ZyrdtFile& file, uint16_t reason) {
    _manager.notifyFileCompleted(&_record(file), reason);
}
void ZyrdtrFileResponderRecords::notifyFileRejected(ZyrdtFile& file, uint16_t reason) {
    ZyrdtrFile& record = _record(file);
    if (reason == Codes::REASON_NOT_DIFFERENT || reason == Codes::REASON_MODIFIED_AND_SIZE_IDENT)
        _giveIdenticalFileItsAttributes(record, reason);
    _manager.notifyFileRejected(&record, reason);
}

// A file that is not sent because the destination holds it already still
// gets the attributes the run keeps, as rsync gives an up-to-date file its
// mode, owner and time: one its checksum found identical kept an older
// time, and one whose size and time match kept its old mode (a file made
// private on the source stayed readable by all on the mirror). Only those
// two: a file passed over by its times (an update run's newer destination
// file) stays as it is, as rsync --update leaves it, and so does one whose
// time lies within the modify window, as rsync leaves that time. A file
// whose size and time match only in runs that keep times, whose time is
// then left as it is: a run writing in place without them would touch it.
void ZyrdtrFileResponderRecords::_giveIdenticalFileItsAttributes(ZyrdtrFile& record, uint16_t reason) {
    const sefo::io::SefoFileAttributes* peer = record.getCounterFileAttributes();
    const bool timesKept =
        _manager.isPreserveFileAttributesModified(false, false) || _manager.isPreserveFileAttributesAll(false, false);
    // A file the same by content (a checksum run) or, in a run judging by
    // size alone (rsync --size-only), by its size: one made private on the
    // source kept its old mode and time there.
    const ZyrdtrProperties& p = _manager.getProperties();
    const bool sizeOnly = p.isSyncExIncludeSizeDifferent() && !p.isSyncExIncludeSizeIdent() &&
                          !p.isSyncExIncludeModifiedNewer() && !p.isSyncExIncludeModifiedIdent() &&
                          !p.isSyncExIncludeModifiedOlder();
    const bool identical = reason == Codes::REASON_MODIFIED_AND_SIZE_IDENT ? timesKept && !record.hasModifyWindow()
                                                                           : p.isSyncExUseChecksum() || sizeOnly;
    if (!_manager.isSyncExRsyncCompatible() || !identical || peer == nullptr || !record.isToPerformAsRegularFile())
        return;
    // A file whose mode is the one the run gives (the source's, through the
    // run's mode changes where it has them), and its time too where the run
    // keeps times (as it is when size and time matched), already has what a
    // run keeping no owners would give it: nothing is written, as an
    // up-to-date mirror would pay a change per file for it (a checksum
    // mirror run again changed every file's status time).
    const bool ownersKept = _manager.isPreserveFileAttributesAll(false, false) ||
                            _manager.isPreserveFileAttributesOwnerGroup(false, false) ||
                            _manager.isPreserveFileAttributesOwner(false, false) ||
                            _manager.isPreserveFileAttributesGroup(false, false);
    const auto sameTime = [&] {
        struct timespec here {};
        struct timespec there {};
        return reason == Codes::REASON_MODIFIED_AND_SIZE_IDENT || !timesKept ||
               record.getMTime(&here) == peer->getMTime(&there);
    };
    const uint16_t given = VuriUtility::computeMode(static_cast<uint16_t>(peer->getMode()), false, false, false, 0, 0,
                                                    0, &p.getModeModifiers(), false, false, 0);
    if (!ownersKept && record.hasFileAttributes() && (record.getMode() & 07777) == (given & 07777) && sameTime())
        return;
    // Beneath document roots a file with more than one name stays as it is:
    // its other name may lie outside them (a hard link planted there), and
    // it is not written, so not replaced by a file of its own either.
    struct stat st {};
    const ZyrdtrDestination* destination = _manager.getDestination();
    if (_manager.hasDocumentRoots() &&
        (destination == nullptr || !destination->lookAtHeld(record.getPath(), st) || st.st_nlink > 1)) {
        _SEFOLogDebug(ZyrdtrFileValidation::TAG_, 0, __LINE__, "identical_file_attrs skipped [other_names] %s",
                      record.getPath().c_str());
        return;
    }
    try {
        record.setFileAttributesToWrite(static_cast<uint8_t>(peer->getType()), peer->getBufferPtr(), peer->getLength());
        _manager.modifyFileAttributes(record);
    } catch (const sefo::_rt::SefoException& e) {
        _SEFOLogInfo(ZyrdtrFileValidation::TAG_, 0, __LINE__, "%s", e.getMessages().c_str());
    }
}
void ZyrdtrFileResponderRecords::removeFileAmount(uint64_t amount) {
    _manager.removeFileAmount(amount);
}

void ZyrdtrFileResponderRecords::letWatchesGo() {
    _entries.letWatchesGo();
    _aheadEntries.letWatchesGo();
}

void ZyrdtrFileResponderRecords::lookAhead(const std::vector<ZyrdtFileRef>& files) {
    // Counted before the first look: a question asked since drops them all.
    const uint64_t questions = _questions.load();
    _aheadLooks.clear();
    _spareLooks.take(files.size(), _aheadLooks);
    for (size_t i = 0; i < files.size(); ++i) {
        ZyrdtrAheadLook& ahead = *_aheadLooks[i];
        ahead.questions = questions;
        ahead.kind = _aheadEntries.inspectUnconfirmed(_record(*files[i]).getPath(), ahead.look);
    }
    // The directories' watches are read once, after every look of the run:
    // where one shows a change, no look of the run is given, and each
    // judgement looks for itself.
    if (!_aheadEntries.confirmLooks()) {
        _spareLooks.giveBack(_aheadLooks);
        return;
    }
    for (size_t i = 0; i < files.size(); ++i) _record(*files[i]).setAheadLook(std::move(_aheadLooks[i]));
}

ZyrdtrDestinationKind ZyrdtrFileResponderRecords::inspectPartialDirFile(const ZyrdtrFileOffer& file) {
    ZyrdtrFile& record = _record(file);
    if (!record.hasPartialDirFile()) return ZyrdtrDestinationKind{};
    const std::string& path = record.getPartialDirFile().getPath();
    ZyrdtrDestinationKind kind = _entries.inspect(path);
    struct stat folder {};
    // The file's own hold, from a judgement before, is no other's.
    kind.inUse = kind.exists && ::stat(ZyrdtrBeneathDirectory::parentOf(path).c_str(), &folder) == 0 &&
                 !record.claimPartialFile(folder.st_dev, folder.st_ino, ZyrdtrBeneathDirectory::nameOf(path));
    return kind;
}

uint8_t ZyrdtrFileResponderRecords::acquire(const ZyrdtrFileOffer& file, uint8_t accessType) {
    VuriManager::DOC_RJT_REASON refusal = VuriDocumentRoot::DOC_RJT_NONE_;
    ZyrdtrFile& record = _record(file);
    if (&record != _checkedRecord) {
        _checked.reset();
        _checkedRecord = &record;
    }
    // Where the file lies is told by the directory the judgement's look at
    // the destination went through: its location from the kernel and the
    // file's name answer as the resolver would, without walking the path
    // from "/" again (ZyrdtrDestinationEntries::resolvedBeneath). A link,
    // or a file whose directory is out of reach beneath the destination, is
    // resolved in full; but a link that a link is offered for is judged as
    // the link it is: it is kept when it has the text asked for and
    // replaced otherwise, never followed, so where it leads is no part of
    // the judgement (a mirror made again refused every link leading out of
    // the root that it had made itself).
    // Two words of capture, which std::function keeps without an allocation.
    const VuriDocumentRoot::ResolvedByCaller resolved = [this, &record] {
        return _entries.resolvedBeneath(record.getAbsolutePath(), &_look, record.isToPerformAsLink());
    };
    if (_manager.acquire(record, static_cast<VuriManager::DOC_ACC_TYPE>(accessType), refusal, false, _checked,
                         resolved))
        return 0;
    return refusal == VuriDocumentRoot::DOC_RJT_NONE_ ? VuriDocumentRoot::DOC_RJT_ACCESS_DENIED_ : refusal;
}

ZyrdtrDestinationKind ZyrdtrFileResponderRecords::inspect(const std::string& path) {
    // The look made ahead of the judgement stands for the judgement's first
    // look at the offer's own path while nothing beneath a destination was
    // removed or renamed since, but files committed over other names (a
    // mirror's earlier files, each a rename), and no question was asked
    // (the user may change the destination while one is open); made before
    // such a change, it is dropped and the entry looked at again.
    const bool own = _offer->f != nullptr && path == _offer->f->getPath();
    _ownLook.made = false;
    if (_offer->f != nullptr) {
        std::unique_ptr<ZyrdtrAheadLook> ahead = _offer->f->takeAheadLook();
        if (ahead && !ahead->look.path.empty() && ahead->look.path == path &&
            ZyrdtrBeneathDirectory::treeUnchangedFor(path, ahead->look.generation) &&
            ahead->questions == _questions.load()) {
            // A folder it found missing is known missing to the files
            // offered below it, as after the judgement's own look: else
            // each of their looks tried to open it, twice a file.
            _entries.takeLook(ahead->look);
            swap(_look, ahead->look);
            if (own) _ownLook = {true, ahead->kind, ahead->questions};
            const ZyrdtrDestinationKind kind = ahead->kind;
            _spareLooks.giveBackFromJudgement(std::move(ahead));
            return kind;
        }
        _spareLooks.giveBackFromJudgement(std::move(ahead));
    }
    // The looks hold the directory they go through for the next file: the
    // files of one directory are judged one after another.
    const uint64_t questions = _questions.load();
    const ZyrdtrDestinationKind kind = _entries.inspect(path, &_look);
    if (own) _ownLook = {true, kind, questions};
    // A folder found missing is known missing to the looks made ahead at
    // the files below it as well: else each of them tried to open it.
    if (own && _offer->f->isToPerformAsDirectory()) _aheadEntries.takeLook(_look);
    return kind;
}

void ZyrdtrFileResponderRecords::forgetCheckedPath() {
    _checked.reset();
    _checkedRecord = nullptr;
    // The look stays: it stands for the confirmation's look at the same
    // path only while its tree is unchanged and no question was asked
    // (inspect, ZyrdtrDestinationEntries::resolvedBeneath), and where the
    // file lies is asked afresh of it.
}

bool ZyrdtrFileResponderRecords::isExcludedByFilter(const ZyrdtrFileOffer& file) {
    bool accepted = false;
    bool excluded = false;
    const std::string specifier = filter::VuriTransferFileFilter::normalizePathSpecifier(file.getSpecifier());
    if (!_manager.getProperties().getSyncExFileFilterList().performFilter(specifier, file.isDirectoryEnter(),
                                                                          FILTER_ON_FILE_OFFERS, accepted, excluded)) {
        return false;
    }
    return excluded;
}

std::optional<std::string> ZyrdtrFileResponderRecords::findOutputResult(const ZyrdtrFileOffer& file) {
    const std::unique_ptr<ZyrdtOutputRecord> record = _manager.findOutputRecord(file.getPath(), file.getSourceIndex());
    if (!record) return std::nullopt;
    return record->getResult();
}

bool ZyrdtrFileResponderRecords::requestConfirmUI(const ZyrdtrFileOffer& file) {
    ZyrdtrFile& record = _record(file);
    const Asking asking(_questions);
    return ZyrdtrFileQuestions::requestConfirmUI(_manager, record, _entries.inspect(record.getPath()));
}

bool ZyrdtrFileResponderRecords::requestConfirmFF(const ZyrdtrFileOffer& file) {
    ZyrdtrFile& record = _record(file);
    const Asking asking(_questions);
    return ZyrdtrFileQuestions::requestConfirmFF(_manager, record, file, _entries.inspect(record.getPath()));
}

void ZyrdtrFileResponderRecords::pushToDigestCalculation(ZyrdtrFileOffer& file) {
    _record(file).requestDigestValidation();
}

bool ZyrdtrFileResponderRecords::supportsDanglingSymlinkError() {
    return _zyr::proto::ZyrpProtocolVersionUtility::isSupported(
        _zyr::proto::ZyrpProtocolVersionUtility::FEATURE_CP_DANGLING_SYMLINK_ERROR_, _manager.getProtocolVersion());
}

void ZyrdtrFileResponderRecords::removeEarlierTemporaryFiles(const ZyrdtrFileOffer& file) {
    const ZyrdtrDestination* destination = _manager.getDestination();
    if (destination != nullptr && !_manager.isNoApplicationIO())
        _earlierTemporaryFiles.removeBeside(*destination, file.getPath());
}

bool ZyrdtrFileResponderRecords::backupFileRsyncCompatible(const ZyrdtrFileOffer&, const std::string& path,
                                                           const std::string& specifier, bool) {
    return _manager.backupFileRsyncCompatible(_zyr::_rt::ZyrFile(path), specifier, true);
}

// The directory is made here where its own operation would make it later
// (or the first entry written into it): the document roots must let it be
// made. In rsync-compatible mode this differs from the documented order, in
// which the file goes now and the directory's operation makes the
// directory: a transfer broken in between left neither. Its operation then
// answers as the one that made it, as it tells the peer whether the
// directory was there.
bool ZyrdtrFileResponderRecords::replaceByDirectory(const ZyrdtrFileOffer& file, const std::string& path) {
    VuriManager::DOC_RJT_REASON refusal = VuriDocumentRoot::DOC_RJT_NONE_;
    if (!_manager.acquireMkdir(_zyr::_rt::ZyrFile(path), refusal, false)) return false;
    if (!_manager.getDirectoryModifier().replaceByDirectory(path)) return false;
    _record(file).setMadeAtAcceptance();
    return true;
}

void ZyrdtrFileResponderRecords::holdForCommit(const std::string& path) {
    _manager.getReplacedDirectories().hold(path);
}

void ZyrdtrFileResponderRecords::settleOffer(const std::string& path, bool directory) {
    _manager.getReplacedDirectories().settleOffer(path, directory);
}

// A mirror that deletes takes the directories the source lacks while the
// offers are judged, so a link kept to one of them would lead the files
// beneath it into a directory going (they failed, the link left dangling)
// or gone with them. rsync deletes in a directory before it looks at the
// entries there; a kept link is kept here only where the directory it leads
// to lies outside the tree the mirror walks, or an offer judged before
// showed the source holding it. One whose directory the source offers only
// later is replaced by a directory as an unkept link is: what the source
// holds there arrives all the same, and nothing is written where the run
// may delete.
bool ZyrdtrFileResponderRecords::keepsLinkedDirectory(const std::string& path) {
    if (!_manager.isSyncExDeleting()) return true;
    const ZyrdtrDestination* destination = _manager.getDestination();
    if (destination == nullptr) return false;
    const std::string root = destination->getBeneathRoot();
    const std::shared_ptr<const ZyrdtrBeneathDirectory> top = destination->tryOpenHeldDirectory(root);
    const std::shared_ptr<const ZyrdtrBeneathDirectory> linked = destination->tryOpenHeldDirectory(path);
    if (top == nullptr || linked == nullptr) return false;
    const std::string topName = top->kernelName();
    const std::string linkedName = linked->kernelName();
    if (topName.empty() || linkedName.empty()) return false;
    if (!ZyrdtrBeneathDirectory::isAtOrBelow(linkedName, topName)) return true;
    if (linkedName.size() == topName.size()) return true;
    if (!_manager.getReplacedDirectories().isSourceDirectory(
            ZyrdtrBeneathDirectory::joined(root, linkedName.substr(topName.size() + 1))))
        return false;
    const std::string link = ZyrdtrBeneathDirectory::trimmed(path);
    if (std::find(_keptLinks.begin(), _keptLinks.end(), link) == _keptLinks.end()) _keptLinks.push_back(link);
    return true;
}

// What is written through a kept link lands in the directory it leads to,
// which the mirror lists under that directory's own name: there the source
// lacks it, and the deletion took a file just written through the link (the
// run reporting it sent) wherever the listing came after it. rsync deletes
// in that directory before anything arrives through the link; here the
// listing runs beside the writes, so each name offered beneath the link is
// held, as the run's temporary files are, and no listing takes it.
void ZyrdtrFileResponderRecords::holdBeneathKeptLink(const std::string& path) {
    if (_keptLinks.empty()) return;
    const std::string entry = ZyrdtrBeneathDirectory::trimmed(path);
    const bool beneath = std::any_of(_keptLinks.begin(), _keptLinks.end(), [&](const std::string& link) {
        return entry.size() != link.size() && ZyrdtrBeneathDirectory::isAtOrBelow(entry, link);
    });
    if (!beneath) return;
    const ZyrdtrDestination* destination = _manager.getDestination();
    if (destination == nullptr) return;
    const std::shared_ptr<const ZyrdtrBeneathDirectory> parent =
        destination->tryOpenHeldDirectory(ZyrdtrBeneathDirectory::parentOf(entry));
    if (parent == nullptr) return;
    ZyrdtrLiveTemporaryFiles::Hold held =
        ZyrdtrLiveTemporaryFiles::holdIn(*parent, ZyrdtrBeneathDirectory::nameOf(entry));
    if (held.isHeld()) _beneathKeptLinks.push_back(std::move(held));
}

void ZyrdtrFileResponderRecords::notifyFileDeleting(ZyrdtrFileOffer& file, uint16_t reason) {
    _manager.notifyFileDeleting(&_record(file), reason);
}

void ZyrdtrFileResponderRecords::notifyConflictedFileDeletedOnSync(uint32_t sourceIndex, uint32_t sequence,
                                                                   const std::string& path) {
    _SEFOLogDebug(ZyrdtrFileValidation::TAG_, 0, __LINE__, "delete_file notified (index=%u, seq=%u, path=%s).",
                  sourceIndex, sequence, ZyrdtSafeName::escape(path).c_str());
    _manager.notifyConflictedFileDeletedOnSync(sourceIndex, sequence, path);
}

}  // namespace _zyr::driver::transfer::responder
