/*
 * Lets a file validation run without a disk, a peer or a user. A test fills a FakeOffer for the
 * incoming file and a FakeSite for the destination, then reads the outcome from the fields of
 * both. How source and destination compare is answered from the offer's flags and not worked out
 * from the site's disk map, so a test has to keep the two in agreement itself. Some calls feed
 * back into later answers: a removal takes the path off the map, and queueing a digest marks the
 * offer.
 */
#pragma once
// An offered file and a site whose answers the tests set field by field, and
// which record what the judgement did: digests queued, questions asked,
// pauses, deletions and their notifications.
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "engine/transfer/responder/offers/ZyrdtrFileValidation.h"

namespace validationtest {

using _zyr::driver::transfer::responder::ZyrdtrDestinationKind;
using _zyr::driver::transfer::responder::ZyrdtrFileOffer;
using _zyr::driver::transfer::responder::ZyrdtrFileValidationSite;

// The defaults describe a regular file of 5000 whose destination has the same time, size and
// content. A test changes only what its case is about.
struct FakeOffer : ZyrdtrFileOffer {
    std::string specifier = "f";
    // This is the key to use in FakeSite::disk when the destination of a default offer should
    // exist.
    std::string path = "/d/f";
    uint32_t sequence = 7;
    uint32_t sourceIndex = 0;
    uint64_t size = 5000;
    bool enter = false, exit = false, directory = false, link = false, device = false, special = false;
    uint16_t abortReason = 0;
    bool copyIfChanged = true;
    // The source against the destination.
    bool newer = false, ident = true, older = false, sizeIdent = true, digestsEqual = true, prefixEqual = true;
    bool digest = false, digestCalculated = false, digestRequested = false;
    bool resumeRequested = false;
    uint64_t resumePosition = 0;
    bool partialDirFile = false;
    uint16_t deletingReason = 0;

    const std::string& getSpecifier() const override { return specifier; }
    const std::string& getPath() const override { return path; }
    uint32_t getSequence() const override { return sequence; }
    uint32_t getSourceIndex() const override { return sourceIndex; }
    uint64_t getFileSize() const override { return size; }
    bool isDirectoryEnter() const override { return enter; }
    bool isDirectoryExit() const override { return exit; }
    bool isToPerformAsDirectory() const override { return directory; }
    // A link to a directory, with both flags set, still counts as a directory above but not here.
    bool isToPerformAsDirectoryNonReferent() const override { return directory && !link; }
    bool isToPerformAsLink() const override { return link; }
    bool isToPerformAsDevice() const override { return device; }
    bool isToPerformAsSpecial() const override { return special; }
    uint16_t getAbortReason() const override { return abortReason; }
    bool isToCopyIfChanged() const override { return copyIfChanged; }
    bool isModified() const override { return newer; }
    // Built from the newer and size flags alone: after sourceOlder() with equal sizes this is
    // false, and the strict-difference question below is answered with true.
    bool isDifferent() const override { return newer || !sizeIdent; }
    // Adds the digest to the comparison. With equal time and size but digestsEqual false,
    // isDifferent() is false and this is true.
    bool isDifferentStrictly() const override { return isDifferent() || !digestsEqual; }
    bool isNeedConfirmStrictDifference() const override { return !isDifferent(); }
    bool isSyncExSourceModifiedNewer() const override { return newer; }
    bool isSyncExSourceModifiedIdent() const override { return ident; }
    bool isSyncExSourceModifiedOlder() const override { return older; }
    bool isSyncExSourceSizeIdent() const override { return sizeIdent; }
    bool isSyncExSourceSizeDifferent() const override { return !sizeIdent; }
    bool isSyncExSourceDifferentByChecksum() const override { return !digestsEqual; }
    bool isDifferentUptoResumePosition() const override { return !prefixEqual; }
    bool hasDigest() const override { return digest; }
    bool hasDigestCalculated() const override { return digestCalculated; }
    bool isDigestValidationRequested() const override { return digestRequested; }
    // Does nothing, so the values a test has set stay in force when attributes are read again.
    void readFileAttributes() override {}
    bool isResumeRequested() const override { return resumeRequested; }
    void setResumeRequested(bool value) override { resumeRequested = value; }
    // Keeps the position and drops the second argument, so a test cannot check that flag here.
    void setResume(uint64_t position, bool) override { resumePosition = position; }
    uint64_t getResumePosition() const override { return resumePosition; }
    // Independent of FakeSite::partialDirFile, which describes the file itself; a test for a
    // partial file has to set both.
    bool hasPartialDirFile() const override { return partialDirFile; }
    void setDeletingResultReason(uint16_t reason) override { deletingReason = reason; }

    // The source is newer, older or of another size than the destination.
    FakeOffer& sourceNewer() {
        // Sets all three time flags together so that exactly one holds, whichever of the two time
        // helpers ran before.
        newer = true, ident = false, older = false;
        return *this;
    }
    FakeOffer& sourceOlder() {
        newer = false, ident = false, older = true;
        return *this;
    }
    FakeOffer& otherSize() {
        // Leaves the time flags and the size field alone, so it can be chained, as in
        // sourceOlder().otherSize(), while getFileSize() still returns 5000.
        sizeIdent = false;
        return *this;
    }
};

// The default length equals the default size of FakeOffer, in line with its sizeIdent being true.
inline ZyrdtrDestinationKind regularFile(uint64_t length = 5000) {
    ZyrdtrDestinationKind k;
    k.exists = k.regularFile = true;
    k.length = length;
    return k;
}
inline ZyrdtrDestinationKind directory() {
    ZyrdtrDestinationKind k;
    k.exists = k.directory = true;
    return k;
}
inline ZyrdtrDestinationKind linkToDirectory() {
    // Keeps the directory flag from directory() and adds the symlink flag, so the kind reads as
    // both.
    ZyrdtrDestinationKind k = directory();
    k.symlink = true;
    return k;
}
inline ZyrdtrDestinationKind danglingLink() {
    ZyrdtrDestinationKind k;
    // The link itself exists although its target does not, so exists is true here too, unlike for
    // a path missing from the map.
    k.exists = k.symlink = k.dangling = true;
    return k;
}

struct FakeSite : ZyrdtrFileValidationSite {
    // Paths not in the map do not exist.
    std::map<std::string, ZyrdtrDestinationKind> disk;
    std::map<std::string, std::vector<std::string>> directoryEntries;
    std::optional<ZyrdtrDestinationKind> partialDirFile;
    // Returned by acquire() for the access types chosen below; at 0 the result is 0 for every
    // type.
    uint8_t refusal = 0;
    uint8_t refusedAccessType = 0;  // 0: every type
    std::vector<std::string> excluded;
    std::optional<std::string> outputResult;
    bool overwriteAnswer = true;
    bool filterAnswer = true;
    bool danglingSymlinkError = true;
    bool removeFails = false;

    int digestsQueued = 0;
    int overwriteQuestions = 0;
    std::vector<std::string> filterQuestions;
    std::vector<bool> pauses;
    std::vector<std::string> removed;
    std::vector<uint16_t> deletingNotices;
    std::vector<std::string> deletedOnSyncNotices;
    int checkedPlacesForgotten = 0;

    void forgetCheckedPath() override { ++checkedPlacesForgotten; }
    ZyrdtrDestinationKind inspect(const std::string& path) override {
        const auto it = disk.find(path);
        return it == disk.end() ? ZyrdtrDestinationKind{} : it->second;
    }
    ZyrdtrDestinationKind inspectPartialDirFile(const ZyrdtrFileOffer&) override {
        // With nothing set, this gives the same default kind as a path that is not on the disk
        // map.
        return partialDirFile.value_or(ZyrdtrDestinationKind{});
    }
    uint8_t acquire(const ZyrdtrFileOffer&, uint8_t accessType) override {
        // With refusal 5 and refusedAccessType 2, a request for type 2 gets 5 and one for type 1
        // gets 0.
        return refusedAccessType == 0 || refusedAccessType == accessType ? refusal : 0;
    }
    bool isExcludedByFilter(const ZyrdtrFileOffer& file) override {
        for (const std::string& s : excluded)
            if (s == file.getSpecifier()) return true;
        return false;
    }
    std::optional<std::string> findOutputResult(const ZyrdtrFileOffer&) override { return outputResult; }
    bool requestConfirmUI(const ZyrdtrFileOffer&) override {
        ++overwriteQuestions;
        return overwriteAnswer;
    }
    bool requestConfirmFF(const ZyrdtrFileOffer& file) override {
        filterQuestions.push_back(file.getSpecifier());
        return filterAnswer;
    }
    void requestPause(bool pause) override { pauses.push_back(pause); }
    void pushToDigestCalculation(ZyrdtrFileOffer& file) override {
        ++digestsQueued;
        // The cast holds only if the offer passed in is a FakeOffer. Only the request is marked:
        // digestCalculated stays as it was, so a test sets it itself to play the finished digest.
        static_cast<FakeOffer&>(file).digestRequested = true;
    }
    bool supportsDanglingSymlinkError() override { return danglingSymlinkError; }
    std::vector<std::string> entries(const std::string& path) override {
        const auto it = directoryEntries.find(path);
        return it == directoryEntries.end() ? std::vector<std::string>{} : it->second;
    }
    bool remove(const std::string& path, bool) override {
        // A failing removal leaves no trace in removed and keeps the path on the map.
        if (removeFails) return false;
        removed.push_back(path);
        // Later inspect() calls find the path gone. Only this exact key is erased; entries below a
        // directory and its list in directoryEntries remain.
        disk.erase(path);
        return true;
    }
    bool backupFileRsyncCompatible(const ZyrdtrFileOffer&, const std::string& path, const std::string&, bool) override {
        // A backup counts as a removal: the path lands in removed, and removeFails makes this fail
        // as well.
        return remove(path, false);
    }
    void notifyFileDeleting(ZyrdtrFileOffer&, uint16_t reason) override { deletingNotices.push_back(reason); }
    void notifyConflictedFileDeletedOnSync(uint32_t, uint32_t, const std::string& path) override {
        // Keeps the path and drops both numbers, so tests can check which files were reported and
        // in what order.
        deletedOnSyncNotices.push_back(path);
    }
};

}  // namespace validationtest
