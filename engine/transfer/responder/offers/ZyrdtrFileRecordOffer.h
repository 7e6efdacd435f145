/*
 * Lets the judgement work on a live receiving-side record through the offer interface. Nothing is
 * cached: each answer is read from the record when asked, so what the judgement sets, such as a
 * resume position, is seen at once by whoever uses the record next. The destination look and
 * status are handed on to the record in the same way.
 */
#pragma once

#include "engine/transfer/responder/destination/ZyrdtrFile.h"
#include "engine/transfer/responder/offers/ZyrdtrFileValidation.h"

namespace _zyr::driver::transfer::responder {

// A receiving-side record seen as the offer it stands for: every question
// of the judgement is the record's own.
class ZyrdtrFileRecordOffer : public ZyrdtrFileOffer {
public:
    // Leaves the record null. No method checks for that, so f must be set before the first
    // question is asked.
    ZyrdtrFileRecordOffer() = default;
    explicit ZyrdtrFileRecordOffer(ZyrdtrFile* file) : f(file) {}

    // The record; not owned.
    ZyrdtrFile* f = nullptr;

    // The reference is to the record's own string, so it must not outlive the record.
    const std::string& getSpecifier() const override { return f->getSpecifier(); }
    const std::string& getPath() const override { return f->getPath(); }
    uint32_t getSequence() const override { return f->getSequence(); }
    uint32_t getSourceIndex() const override { return f->getSourceIndex(); }
    uint64_t getFileSize() const override { return f->getFileSize(); }
    bool isDirectoryEnter() const override { return f->isDirectoryEnter(); }
    bool isDirectoryExit() const override { return f->isDirectoryExit(); }
    bool isToPerformAsDirectory() const override { return f->isToPerformAsDirectory(); }
    bool isToPerformAsDirectoryNonReferent() const override { return f->isToPerformAsDirectoryNonReferent(); }
    bool isToPerformAsLink() const override { return f->isToPerformAsLink(); }
    bool isToPerformAsDevice() const override { return f->isToPerformAsDevice(); }
    bool isToPerformAsSpecial() const override { return f->isToPerformAsSpecial(); }
    uint16_t getAbortReason() const override { return f->getAbortReason(); }
    bool isToCopyIfChanged() const override { return f->isToCopyIfChanged(); }
    bool isModified() const override { return f->isModified(); }
    bool isDifferent() const override { return f->isDifferent(); }
    bool isDifferentStrictly() const override { return f->isDifferentStrictly(); }
    bool isNeedConfirmStrictDifference() const override { return f->isNeedConfirmStrictDifference(); }
    bool isSyncExSourceModifiedNewer() const override { return f->isSyncExSourceModifiedNewer(); }
    bool isSyncExSourceModifiedIdent() const override { return f->isSyncExSourceModifiedIdent(); }
    bool isSyncExSourceModifiedOlder() const override { return f->isSyncExSourceModifiedOlder(); }
    bool isSyncExSourceSizeIdent() const override { return f->isSyncExSourceSizeIdent(); }
    bool isSyncExSourceSizeDifferent() const override { return f->isSyncExSourceSizeDifferent(); }
    bool isSyncExSourceDifferentByChecksum() const override { return f->isSyncExSourceDifferentByChecksum(); }
    bool isDifferentUptoResumePosition() const override { return f->isDifferentUptoResumePosition(); }
    bool hasDigest() const override { return f->hasDigest(); }
    bool hasDigestCalculated() const override { return f->hasDigestCalculated(); }
    bool isDigestValidationRequested() const override { return f->isDigestValidationRequested(); }
    void readFileAttributes() override { f->readFileAttributes(0); }
    void takeLook(const ZyrdtrDestinationKind& dest) override {
        // A destination that was not looked at gives null in both calls. The second argument is
        // false only for a dangling link.
        f->takeLook(dest.looked ? &dest.look : nullptr, !dest.dangling);
        f->noteLook(dest.looked ? &dest.look : nullptr, dest.generation);
    }
    void holdDestinationStatus(const struct stat* look) override {
        // With a look at hand the record holds that status; without one it is left to its own
        // overload, which is given nothing. releaseDestinationStatus is the counterpart that ends
        // the hold.
        if (look != nullptr) {
            f->holdStatus(*look);
        } else {
            f->holdStatus();
        }
    }
    void releaseDestinationStatus() override { f->releaseStatus(); }
    bool isResumeRequested() const override { return f->isResumeRequested(); }
    void setResumeRequested(bool value) override { f->setResumeRequested(value); }
    // The position set during the judgement is read back by the file responder once the answer is
    // a resume: 4096 set here is the 4096 sent with the answer. On the confirming step it is also
    // taken off the amount of files.
    void setResume(uint64_t position, bool restOnly) override { f->setResume(position, restOnly); }
    uint64_t getResumePosition() const override { return f->getResumePosition(); }
    bool hasPartialDirFile() const override { return f->hasPartialDirFile(); }
    std::optional<uint64_t> takeLeftover() override { return f->takeLeftover(); }
    // Asks without changing the record, unlike takeLeftover, which is not const.
    bool hasLeftover() const override { return f->hasLeftover(); }
    // The file responder takes the deleting reason right after the judgement and sends it along
    // with the answer, so it has to be set before the judgement returns.
    void setDeletingResultReason(uint16_t reason) override { f->setDeletingResultReason(reason); }
};

}  // namespace _zyr::driver::transfer::responder
