#include "engine/transfer/responder/offers/ZyrdtrFileValidation.h"

#include <optional>

#include "engine/operations/VuriException.h"
#include "engine/operations/document-roots/VuriDocumentRoot.h"
#include "engine/operations/files/VuriNameTooLong.h"
#include "engine/protocol/framing/ZyrpReasonCodes.h"
#include "engine/transfer/files/ZyrdtSafeName.h"
#include "engine/transfer/responder/writer/ZyrdtrBackup.h"
#include "sefo/_std/log.h"
#include "sefo/rt/SefoException.h"

namespace _zyr::driver::transfer::responder {

namespace {
constexpr const char* TAG = ZyrdtrFileValidation::TAG_;
using Codes = _zyr::proto::msg::ZyrpReasonCodes;

// Names from the peer, with their control characters escaped for the log.
int flag(bool value) {
    return value ? 1 : 0;
}

// Pauses the session while the local user is asked, whatever the question
// throws.
class PausedSession {
public:
    explicit PausedSession(ZyrdtrFileValidationSite& site) : _site(site) { _site.requestPause(true); }
    ~PausedSession() { _site.requestPause(false); }
    PausedSession(const PausedSession&) = delete;
    PausedSession& operator=(const PausedSession&) = delete;

private:
    ZyrdtrFileValidationSite& _site;
};

// One judgement's checks of its file against the document roots share
// where the file lies; nothing is kept from one judgement to the next.
class CheckedPathScope {
public:
    explicit CheckedPathScope(ZyrdtrFileValidationSite& site) : _site(site) { _site.forgetCheckedPath(); }
    ~CheckedPathScope() { _site.forgetCheckedPath(); }
    CheckedPathScope(const CheckedPathScope&) = delete;
    CheckedPathScope& operator=(const CheckedPathScope&) = delete;

private:
    ZyrdtrFileValidationSite& _site;
};

// The destination's status held for the comparisons of one offer, let go
// however they end.
class HeldDestinationStatus {
public:
    // The status is the look's own where the look was made through the
    // entry's directory: the judgement answers from one look.
    HeldDestinationStatus(ZyrdtrFileOffer& file, const ZyrdtrDestinationKind& dest) : _file(&file) {
        _file->holdDestinationStatus(dest.looked ? &dest.look : nullptr);
    }
    ~HeldDestinationStatus() { release(); }
    HeldDestinationStatus(const HeldDestinationStatus&) = delete;
    HeldDestinationStatus& operator=(const HeldDestinationStatus&) = delete;
    void release() {
        if (_file != nullptr) _file->releaseDestinationStatus();
        _file = nullptr;
    }

private:
    ZyrdtrFileOffer* _file;
};
}  // namespace

void logFailedBySendingSide(uint16_t reason, const std::string& path) {
    if (!Codes::isFailure(reason)) return;
    _SEFOLogInfo(TAG, 0, __LINE__, "The sending side could not send a file (reason=0x%04X, %s).", reason,
                 safe(path).c_str());
}

uint16_t ZyrdtrFileValidation::_acquire(const ZyrdtrFileOffer& file, uint8_t accessType) {
    uint8_t refusal = 0;
    try {
        refusal = _site.acquire(file, accessType);
    } catch (const VuriException& e) {
        // A file where a folder on the way should be: nothing can be
        // written there, and the file fails as it does without document
        // roots, where the writer meets the same file. A name too long to
        // look up cannot be made either: the file fails as the writer's
        // making of it does.
        if (e.getReason() == Codes::REASON_NOT_DIR) return Codes::REASON_NOT_DIR;
        if (isNameTooLong(e)) return Codes::REASON_WRITE_ERROR;
        throw;
    }
    if (refusal == 0) return Codes::REASON_NO_ERROR;
    return refusal == VuriDocumentRoot::DOC_RJT_OUT_OF_ROOTS_ ? Codes::REASON_FILE_OUT_OF_DOC_ROOT
                                                              : Codes::REASON_FILE_ACCESS_DENIED;
}

uint16_t ZyrdtrFileValidation::validateFile(ZyrdtrFileOffer& file, bool preConfirm) {
    const CheckedPathScope checks(_site);
    if (preConfirm && file.getAbortReason() != 0) {
        logFailedBySendingSide(file.getAbortReason(), file.getPath());
        return file.getAbortReason();
    }
    if (preConfirm && (_confirmFF.load() || !_o.filterListEmpty)) {
        if (_validateFileAppSkipping(file) == Codes::REASON_SKIPPED) return Codes::REASON_SKIPPED;
    }
    if (preConfirm) _site.holdBeneathKeptLink(file.getPath());
    const ZyrdtrDestinationKind dest = _site.inspect(file.getPath());
    file.takeLook(dest);
    const uint16_t answer = _validateFileOver(file, preConfirm, dest);
    // Only the first judgement deletes or holds what the offer replaces: a
    // directory there, and those above, are decided once it is over.
    if (preConfirm) _site.settleOffer(file.getPath(), dest.isRealDirectory());
    return answer;
}

uint16_t ZyrdtrFileValidation::_validateFileOver(ZyrdtrFileOffer& file, bool preConfirm,
                                                 const ZyrdtrDestinationKind& dest) {
    if (file.isDirectoryEnter()) return _validateDirectoryEnter(file, preConfirm, dest);
    if (file.isDirectoryExit()) return _validateDirectoryExit(file, preConfirm, dest);

    if (_o.resuming && !file.isToPerformAsDirectoryNonReferent()) {
        if (const uint16_t reason = _validateOutputRecords(file); reason != 0) return reason;
    }
    if (_o.maximumFileSize >= 0 && file.getFileSize() > static_cast<uint64_t>(_o.maximumFileSize)) {
        _SEFOLogDebug(TAG, 0, __LINE__, "validate_file skipped [over_max_fsize] (max=%lld, fsize=%llu).",
                      static_cast<long long>(_o.maximumFileSize), static_cast<unsigned long long>(file.getFileSize()));
        return Codes::REASON_FILE_SIZE_OVER_LIMIT;
    }
    if (const uint16_t reason = _acquire(file, VuriDocumentRoot::DOC_ACC_WRITE_); reason != 0) return reason;
    if ((file.isToPerformAsDevice() && !_o.devices) || (file.isToPerformAsSpecial() && !_o.specials)) {
        return Codes::REASON_SKIPPED;
    }

    bool deleteConflicted = false;
    if (preConfirm && dest.exists) {
        if (const uint16_t reason = _validateExistingFileConfliction(file, dest, deleteConflicted); reason != 0) {
            return reason;
        }
    }
    if (_o.syncEx) {
        const uint16_t reason = preConfirm ? _validateFileSyncExModifiedAndSize(file, dest, deleteConflicted)
                                           : _validateFileSyncExChecksum(file);
        if (reason != 0) return reason;
    } else if (const uint16_t reason = _validateByCopyMode(file, preConfirm, dest, deleteConflicted); reason != 0) {
        return reason;
    }
    if (deleteConflicted) {
        if (const uint16_t reason = _deleteConflicted(file, false); reason != 0) return reason;
    }
    if (_resumeRequested(file) || _o.rsyncResumeImplied) return _validateResume(file, preConfirm);
    // A file sent whole makes what an earlier run kept of it beside the
    // destination useless: in a resume, and in any run that keeps such data
    // on an abort itself, whose next run (a mirror run again, not resumed)
    // sent the file whole and left the earlier part there for good.
    if ((_o.resuming || _o.atomicLikeSavingKeepOnAbort) && preConfirm && !file.isToPerformAsDirectory() &&
        !file.isToPerformAsLink() && !file.isToPerformAsDevice() && !file.isToPerformAsSpecial()) {
        _site.removeEarlierTemporaryFiles(file);
    }
    return Codes::REASON_NO_ERROR;
}

uint16_t ZyrdtrFileValidation::_validateDirectoryEnter(ZyrdtrFileOffer& file, bool preConfirm,
                                                       const ZyrdtrDestinationKind& dest) {
    if (preConfirm && _o.rsyncCompatible && _o.ignoreNew && !dest.exists) {
        _SEFOLogDebug(TAG, 0, __LINE__, "validate_file new_ignored_on_dir_enter.");
        return Codes::REASON_NEW_IGNORED;
    }
    if (preConfirm && _o.rsyncCompatible && _o.ignoreExisting && dest.exists && !dest.isRealDirectory()) {
        _SEFOLogDebug(TAG, 0, __LINE__, "validate_file existing_ignored_on_dir_enter.");
        return Codes::REASON_EXISTING_IGNORED;
    }
    if (!_o.properCopyAndSync || !dest.exists) return Codes::REASON_NO_ERROR;
    const bool conflicted = !dest.directory || dest.symlink;
    if (_o.keepDirlinks && dest.symlink && dest.directory && _site.keepsLinkedDirectory(file.getPath())) {
        _SEFOLogDebug(TAG, 0, __LINE__, "validate_file keep_dirlinks %s", safe(file.getSpecifier()).c_str());
        return Codes::REASON_NO_ERROR;
    }
    if (!conflicted) return Codes::REASON_NO_ERROR;
    if (_o.syncMode || _o.syncEx) return _deleteConflicted(file, false);
    return Codes::REASON_KIND_NOT_REPLACED;
}

uint16_t ZyrdtrFileValidation::_validateDirectoryExit(ZyrdtrFileOffer& file, bool preConfirm,
                                                      const ZyrdtrDestinationKind& dest) {
    if (preConfirm && _o.rsyncCompatible && _o.ignoreExisting && dest.exists && !dest.isRealDirectory()) {
        _SEFOLogDebug(TAG, 0, __LINE__, "validate_file existing_ignored_on_dir_exit.");
        return Codes::REASON_EXISTING_IGNORED;
    }
    if (!_o.timestampsOnDirectoryExit) return Codes::REASON_NO_ERROR;
    return _acquire(file, VuriDocumentRoot::DOC_ACC_WRITE_);
}

uint16_t ZyrdtrFileValidation::_validateByCopyMode(ZyrdtrFileOffer& file, bool preConfirm,
                                                   const ZyrdtrDestinationKind& dest, bool deleteConflicted) {
    // A destination the judgement's look found answers the comparisons of
    // times and sizes from that look, as one lstat does for rsync.
    std::optional<HeldDestinationStatus> held;
    switch (_o.copyMode) {
        case ZyrdtCopyMode::UPDATE:
            if (!file.isToCopyIfChanged()) return Codes::REASON_MISS_LAST_MODIFIED;
            if (dest.looked) held.emplace(file, dest);
            if (!file.isModified()) return Codes::REASON_NOT_MODIFIED;
            break;
        case ZyrdtCopyMode::DIFF:
            if (!file.isToCopyIfChanged()) return Codes::REASON_MISS_LAST_MODIFIED;
            if (dest.looked) held.emplace(file, dest);
            if (dest.regularFile && !file.isDifferent()) return Codes::REASON_NOT_DIFFERENT;
            break;
        case ZyrdtCopyMode::DIFF_STRICT:
            if (preConfirm) {
                if ((dest.regularFile && file.isNeedConfirmStrictDifference() && !deleteConflicted) ||
                    _o.noApplicationIO) {
                    _site.pushToDigestCalculation(file);
                    return Codes::REASON_CONFIRM_DIFFERENCE;
                }
            } else if (dest.regularFile && !file.isDifferentStrictly()) {
                return Codes::REASON_NOT_DIFFERENT;
            }
            break;
        case ZyrdtCopyMode::ALLCOPY:
        case ZyrdtCopyMode::SYNC:
            break;
    }

    if (held) held->release();
    const bool destinationExists = dest.exists && !dest.dangling;
    if (_resumeRequested(file) || !destinationExists || file.isToPerformAsDirectoryNonReferent() ||
        !_o.confirmOverwrite) {
        return Codes::REASON_NO_ERROR;
    }
    if (!_o.availableForInteraction) return preConfirm ? Codes::REASON_CONFIRM_OVERWRITE : Codes::REASON_NO_ERROR;
    if (preConfirm) {
        bool overwrite = false;
        {
            PausedSession paused(_site);
            overwrite = _site.requestConfirmUI(file);
        }
        if (!overwrite) return Codes::REASON_NOT_CONFIRMED_OVERWRITE;
    } else {
        _SEFOLogInfo(TAG, 0, __LINE__, "Overwriting a file was confirmed : %s.", safe(file.getPath()).c_str());
    }
    return Codes::REASON_NO_ERROR;
}

uint16_t ZyrdtrFileValidation::_validateFileAppSkipping(ZyrdtrFileOffer& file) {
    const std::string& specifier = file.getSpecifier();
    _SEFOLogDebug(TAG, 0, __LINE__, "validate_file_app_skipping %s, DIR[%d, %d]", safe(specifier).c_str(),
                  flag(file.isDirectoryEnter()), flag(file.isDirectoryExit()));
    if (file.isDirectoryExit()) {
        if (_skipSpecifier.empty() || _skipSpecifier != specifier) {
            return _skipSpecifier.empty() ? Codes::REASON_NO_ERROR : Codes::REASON_SKIPPED;
        }
        _SEFOLogDebug(TAG, 0, __LINE__, "validate_file_app_skipping skip done %s", safe(specifier).c_str());
        if (_o.deleteExcluded && _deleteSkippedDirectory && _site.inspect(file.getPath()).exists) {
            _SEFOLogDebug(TAG, 0, __LINE__, "validate_file_app_skipping delete_excluded SEQ=%u, DIR=%d/%d %s",
                          file.getSequence(), flag(file.isDirectoryEnter()), flag(file.isDirectoryExit()),
                          safe(file.getPath()).c_str());
            if (_deleteConflicted(file, true) != 0) {
                _SEFOLogInfo(TAG, 0, __LINE__, "Deleting a directory by --delete-excluded was filed (%s).",
                             safe(file.getPath()).c_str());
            }
        }
        _skipSpecifier.clear();
        _deleteSkippedDirectory = false;
        return Codes::REASON_SKIPPED;
    }
    if (!_skipSpecifier.empty()) return Codes::REASON_SKIPPED;

    bool excluded = !_o.filterListEmpty && _site.isExcludedByFilter(file);
    if (excluded && _o.deleteExcluded) {
        _SEFOLogDebug(TAG, 0, __LINE__, "validate_file_app_skipping delete_excluded SEQ=%u, DIR=%d/%d %s",
                      file.getSequence(), flag(file.isDirectoryEnter()), flag(file.isDirectoryExit()),
                      safe(file.getPath()).c_str());
        if (file.isDirectoryEnter()) {
            _deleteSkippedDirectory = true;
        } else {
            const ZyrdtrDestinationKind dest = _site.inspect(file.getPath());
            const bool deletable =
                dest.exists && (dest.symlink || !dest.directory || _site.entries(file.getPath()).empty());
            if (deletable && _deleteConflicted(file, true) != 0) {
                _SEFOLogInfo(TAG, 0, __LINE__, "Deleting a file by --delete-excluded was filed (%s).",
                             safe(file.getPath()).c_str());
            }
        }
    }
    if (_confirmFF.load() && !excluded) {
        PausedSession paused(_site);
        excluded = !_site.requestConfirmFF(file);
    }
    if (!excluded) return Codes::REASON_NO_ERROR;
    if (file.isDirectoryEnter() && _skipSpecifier.empty()) {
        _skipSpecifier = specifier;
        _SEFOLogDebug(TAG, 0, __LINE__, "validate_file_app_skipping skip %s ...", safe(specifier).c_str());
    }
    return Codes::REASON_SKIPPED;
}

uint16_t ZyrdtrFileValidation::_validateOutputRecords(ZyrdtrFileOffer& file) {
    const std::optional<std::string> found = _site.findOutputResult(file);
    if (!found) return Codes::REASON_NO_ERROR;
    std::string result = *found;
    for (char& c : result) c = static_cast<char>(c >= 'a' && c <= 'z' ? c - 'a' + 'A' : c);
    const std::string specifier = safe(file.getSpecifier());
    if (result == "OK") return Codes::REASON_ALREADY_DONE;
    if (result == "NG" || result == "SW") {
        _SEFOLogDebug(TAG, 0, __LINE__, "validate_output_records NG/SW %s", specifier.c_str());
    } else if (result == "ST") {
        if (!_o.atomicLikeSaving || _o.atomicLikeSavingKeepOnAbort || _o.atomicLikeSavingKeepOnPartialDirectory) {
            file.setResumeRequested(true);
        } else {
            _SEFOLogInfo(TAG, 0, __LINE__, "No resuming a file will be performed due to using AtomicLikeSaving.");
        }
        _SEFOLogDebug(TAG, 0, __LINE__, "validate_output_records ST %s, resume_request=%d", specifier.c_str(),
                      flag(file.isResumeRequested()));
    } else {
        _SEFOLogDebug(TAG, 0, __LINE__, "validate_output_records ---- %s", specifier.c_str());
    }
    return Codes::REASON_NO_ERROR;
}

uint16_t ZyrdtrFileValidation::_validateExistingFileConfliction(ZyrdtrFileOffer& file,
                                                                const ZyrdtrDestinationKind& dest,
                                                                bool& deleteConflicted) {
    const bool realDirectory = file.isToPerformAsDirectoryNonReferent();
    const bool link = file.isToPerformAsLink();
    const bool syncing = _o.syncMode || _o.syncEx;
    if (!_o.properCopyAndSync) {
        if (realDirectory) return Codes::REASON_NO_ERROR;
    } else if (dest.isRealDirectory()) {
        if (realDirectory) return Codes::REASON_NO_ERROR;
        if (!syncing) return Codes::REASON_DIRECTORY_NOT_REPLACED;
        deleteConflicted = true;
        return Codes::REASON_NO_ERROR;
    } else if (syncing) {
        const bool other = realDirectory || link || file.isToPerformAsDevice() || file.isToPerformAsSpecial();
        if ((dest.symlink && !link) || (dest.regularFile && !dest.symlink && other) ||
            (dest.special && !dest.symlink)) {
            deleteConflicted = true;
            return Codes::REASON_NO_ERROR;
        }
    } else {
        const bool conflicted =
            realDirectory ||
            (!link && !file.isToPerformAsDirectory() && dest.symlink && (dest.dangling || dest.directory)) ||
            (link && !dest.symlink && !dest.directory);
        if (conflicted) {
            if (link && !dest.directory) {
                deleteConflicted = true;
                return Codes::REASON_NO_ERROR;
            }
            if (!realDirectory && dest.directory) return Codes::REASON_DIRECTORY_NOT_REPLACED;
            if (dest.dangling && _site.supportsDanglingSymlinkError()) return Codes::REASON_DANGLING_SYMLINK;
            return Codes::REASON_KIND_NOT_REPLACED;
        }
    }
    return _acquire(file, VuriDocumentRoot::DOC_ACC_OVERWRITE_);
}

// dest is what the validation found at the file's path: nothing acted on
// the destination since.
uint16_t ZyrdtrFileValidation::_validateFileSyncExModifiedAndSize(ZyrdtrFileOffer& file,
                                                                  const ZyrdtrDestinationKind& dest,
                                                                  bool deleteConflicted) {
    if (!dest.exists) {
        const uint16_t reason = _o.ignoreNew ? Codes::REASON_NEW_IGNORED : Codes::REASON_NO_ERROR;
        _SEFOLogDebug(TAG, 0, __LINE__,
                      "validate_file_sync_ex_modified_and_size skipped [file_not_found] ignore_new=%d, %04X",
                      flag(_o.ignoreNew), reason);
        return reason;
    }
    if (_o.ignoreExisting) {
        _SEFOLogDebug(TAG, 0, __LINE__,
                      "validate_file_sync_ex_modified_and_size skipped [existing_ignored] ignore_existing=%d, %04X",
                      flag(_o.ignoreExisting), Codes::REASON_EXISTING_IGNORED);
        return Codes::REASON_EXISTING_IGNORED;
    }
    if (_o.rsyncCompatible && (file.isToPerformAsDirectory() || file.isToPerformAsLink() ||
                               file.isToPerformAsDevice() || file.isToPerformAsSpecial())) {
        _SEFOLogDebug(TAG, 0, __LINE__, "validate_file_sync_ex_modified_and_size skipped [non_regular_file] %04X",
                      Codes::REASON_NO_ERROR);
        return Codes::REASON_NO_ERROR;
    }
    // One look at the destination answers every comparison below, as one
    // lstat does for rsync.
    HeldDestinationStatus held(file, dest);
    file.readFileAttributes();
    const bool modified = _o.rsyncCompatible || !dest.isRealDirectory();
    const bool size = dest.regularFile && !dest.symlink;
    _SEFOLogDebug(TAG, 0, __LINE__,
                  "validate_file_sync_ex_modified_and_size check_requirement (modified=%d, size=%d) %s", flag(modified),
                  flag(size), safe(file.getPath()).c_str());

    const uint16_t excluded = _validateFileSyncExModifiedAndSizeExclusions(file, modified, size, deleteConflicted);
    if (excluded != 0 && excluded != Codes::REASON_CONFIRM_DIFFERENCE) return excluded;
    const bool checksumDecides = excluded == Codes::REASON_CONFIRM_DIFFERENCE;

    bool modifiedHit = false;
    uint16_t modifiedReason = 0;
    if (modified) {
        modifiedHit = (_o.includeModifiedNewer && file.isSyncExSourceModifiedNewer()) ||
                      (_o.includeModifiedIdent && file.isSyncExSourceModifiedIdent()) ||
                      (_o.includeModifiedOlder && file.isSyncExSourceModifiedOlder());
        if (!modifiedHit) {
            if (_o.includeModifiedNewer) {
                modifiedReason = Codes::REASON_NOT_MODIFIED;
            } else if (_o.includeModifiedIdent || _o.includeModifiedOlder) {
                modifiedReason = REASON_SYNC_EX_MODIFIED_;
            }
        }
    } else {
        modifiedHit = _o.includeModifiedNewer || _o.includeModifiedIdent || _o.includeModifiedOlder;
    }
    _SEFOLogDebug(TAG, 0, __LINE__, "validate_file_sync_ex_modified_and_size modified_hit [%d, %04X]",
                  flag(modifiedHit), modifiedReason);

    bool sizeHit = false;
    uint16_t sizeReason = 0;
    if (size) {
        const bool ident = file.isSyncExSourceSizeIdent();
        const bool different = file.isSyncExSourceSizeDifferent();
        sizeHit = (_o.includeSizeIdent && ident && !_o.useChecksum) || (_o.includeSizeDifferent && different);
        if (!sizeHit) {
            if (_o.includeSizeIdent && different) sizeReason = REASON_SYNC_EX_SIZE_;
            if (_o.includeSizeDifferent && ident) sizeReason = Codes::REASON_NOT_DIFFERENT;
            if (_o.includeSizeIdent && ident && _o.useChecksum && !deleteConflicted) {
                sizeReason = Codes::REASON_CONFIRM_DIFFERENCE;
            }
        }
    } else {
        sizeHit = _o.includeSizeDifferent;
        if (!sizeHit && _o.includeSizeIdent) sizeReason = REASON_INCLUDE_NOT_EVALUATED_;
    }
    _SEFOLogDebug(TAG, 0, __LINE__, "validate_file_sync_ex_modified_and_size size_hit [%d, %04X]", flag(sizeHit),
                  sizeReason);

    uint16_t answer = 0;
    if (_o.andIncludes ? (modifiedHit && sizeHit) : (modifiedHit || sizeHit)) {
        answer = checksumDecides ? Codes::REASON_CONFIRM_DIFFERENCE : Codes::REASON_NO_ERROR;
        _SEFOLogDebug(TAG, 0, __LINE__,
                      _o.andIncludes ? "validate_file_sync_ex_modified_and_size hit_as_and %04X"
                                     : "validate_file_sync_ex_modified_and_size hit_as_or %04X",
                      answer);
    } else {
        if (!modifiedHit && modifiedReason != 0) {
            answer = modifiedReason;
        } else if (!sizeHit && sizeReason != 0) {
            answer = sizeReason;
        } else {
            answer = Codes::REASON_INTERNAL_ERROR;
        }
        _SEFOLogDebug(TAG, 0, __LINE__, "validate_file_sync_ex_modified_and_size unhit and=%d %04X",
                      flag(_o.andIncludes), answer);
    }
    // The digest is made on another thread, which looks at the file itself.
    held.release();
    if (answer == Codes::REASON_CONFIRM_DIFFERENCE) _site.pushToDigestCalculation(file);
    return answer;
}

uint16_t ZyrdtrFileValidation::_validateFileSyncExModifiedAndSizeExclusions(const ZyrdtrFileOffer& file, bool modified,
                                                                            bool size, bool deleteConflicted) {
    struct Rule {
        bool needsModified;
        bool needsSize;
        bool option;
        bool (*matches)(const ZyrdtrFileOffer&);
        uint16_t answer;
        const char* line;
    };
    using F = const ZyrdtrFileOffer&;
    const Rule rules[] = {
        {true, false, _o.excludeModifiedNewer, [](F f) { return f.isSyncExSourceModifiedNewer(); },
         REASON_SYNC_EX_MODIFIED_, "modified_excluded [newer, %04X]"},
        {true, false, _o.excludeModifiedIdent, [](F f) { return f.isSyncExSourceModifiedIdent(); },
         Codes::REASON_NOT_MODIFIED, "modified_excluded [ident, %04X]"},
        {true, false, _o.excludeModifiedOlder, [](F f) { return f.isSyncExSourceModifiedOlder(); },
         Codes::REASON_NOT_MODIFIED, "modified_excluded [older, %04X]"},
        {false, true, _o.excludeSizeDifferent, [](F f) { return f.isSyncExSourceSizeDifferent(); },
         REASON_SYNC_EX_SIZE_, "size_excluded [diff, %04X]"},
        {false, true, _o.excludeSizeIdent, [](F f) { return f.isSyncExSourceSizeIdent(); }, REASON_SYNC_EX_SIZE_,
         "size_excluded [ident, %04X]"},
        {true, true, _o.excludeModifiedNewerAndSizeIdent,
         [](F f) { return f.isSyncExSourceModifiedNewer() && f.isSyncExSourceSizeIdent(); },
         REASON_MODIFIED_AND_SIZE_EXCLUDED_, "modified_size_excluded [mod_newer & size_ident, %04X]"},
        {true, true, _o.excludeModifiedNewerAndSizeDifferent,
         [](F f) { return f.isSyncExSourceModifiedNewer() && f.isSyncExSourceSizeDifferent(); },
         REASON_MODIFIED_AND_SIZE_EXCLUDED_, "modified_size_excluded [mod_newer & size_diff, %04X]"},
        {true, true, _o.excludeModifiedIdentAndSizeIdent,
         [](F f) { return f.isSyncExSourceModifiedIdent() && f.isSyncExSourceSizeIdent(); },
         Codes::REASON_MODIFIED_AND_SIZE_IDENT, nullptr},
        {true, true, _o.excludeModifiedIdentAndSizeDifferent,
         [](F f) { return f.isSyncExSourceModifiedIdent() && f.isSyncExSourceSizeDifferent(); },
         REASON_MODIFIED_AND_SIZE_EXCLUDED_, "modified_size_excluded [mod_ident & size_diff, %04X]"},
        {true, true, _o.excludeModifiedOlderAndSizeIdent,
         [](F f) { return f.isSyncExSourceModifiedOlder() && f.isSyncExSourceSizeIdent(); },
         REASON_MODIFIED_AND_SIZE_EXCLUDED_, "modified_size_excluded [mod_older & size_ident, %04X]"},
        {true, true, _o.excludeModifiedOlderAndSizeDifferent,
         [](F f) { return f.isSyncExSourceModifiedOlder() && f.isSyncExSourceSizeDifferent(); },
         REASON_MODIFIED_AND_SIZE_EXCLUDED_, "modified_size_excluded [mod_older & size_diff, %04X]"},
    };
    for (const Rule& rule : rules) {
        if (!rule.option || (rule.needsModified && !modified) || (rule.needsSize && !size)) continue;
        if (!rule.matches(file)) continue;
        if (rule.line == nullptr) {
            const bool checksum = _o.useChecksum && !deleteConflicted;
            const uint16_t answer = checksum ? Codes::REASON_CONFIRM_DIFFERENCE : rule.answer;
            _SEFOLogDebug(TAG, 0, __LINE__,
                          "validate_file_sync_ex_modified_and_size_ex modified_size_excluded [mod_ident & "
                          "size_ident, %04X, checksum=%d(del_conf=%d)]",
                          answer, flag(_o.useChecksum), flag(deleteConflicted));
            return answer;
        }
        const std::string line = std::string("validate_file_sync_ex_modified_and_size_ex ") + rule.line;
        _SEFOLogDebug(TAG, 0, __LINE__, line.c_str(), rule.answer);
        return rule.answer;
    }
    return Codes::REASON_NO_ERROR;
}

uint16_t ZyrdtrFileValidation::_validateFileSyncExChecksum(ZyrdtrFileOffer& file) {
    if (!_o.useChecksum) {
        _SEFOLogDebug(TAG, 0, __LINE__, "validate_file_sync_ex_checksum skipped [no_checksum].");
        return Codes::REASON_NO_ERROR;
    }
    if (!file.isDigestValidationRequested()) {
        _SEFOLogDebug(TAG, 0, __LINE__, "validate_file_sync_ex_checksum skipped [validation_not_requested].");
        return Codes::REASON_NO_ERROR;
    }
    const ZyrdtrDestinationKind dest = _site.inspect(file.getPath());
    if (!dest.exists || dest.dangling) return Codes::REASON_NO_ERROR;
    _SEFOLogDebug(TAG, 0, __LINE__,
                  "validate_file_sync_ex_checksum checking file=%d, dir=%d(%d), link=%d(%d), device=%d(%d), "
                  "special=%d(%d), dig=%d/%d, %s",
                  flag(dest.regularFile), flag(dest.directory), flag(file.isToPerformAsDirectory()), flag(dest.symlink),
                  flag(file.isToPerformAsLink()), flag(dest.special), flag(file.isToPerformAsDevice()),
                  flag(dest.special), flag(file.isToPerformAsSpecial()), flag(file.hasDigest()),
                  flag(file.hasDigestCalculated()), safe(file.getPath()).c_str());
    if (!file.isSyncExSourceDifferentByChecksum()) {
        _SEFOLogDebug(TAG, 0, __LINE__, "validate_file_sync_ex_checksum ident.");
        return Codes::REASON_NOT_DIFFERENT;
    }
    return Codes::REASON_NO_ERROR;
}

uint16_t ZyrdtrFileValidation::_validateResume(ZyrdtrFileOffer& file, bool preConfirm) {
    _SEFOLogDebug(TAG, 0, __LINE__, "validate_resume ...");
    if (file.isToPerformAsDirectoryNonReferent() || file.isToPerformAsLink() || file.isToPerformAsDevice() ||
        file.isToPerformAsSpecial()) {
        _SEFOLogDebug(TAG, 0, __LINE__, "validate_resume skipped [no_resume_file_type].");
        return Codes::REASON_NO_ERROR;
    }
    if (_o.atomicLikeSaving && !_o.atomicLikeSavingKeepOnAbort && !_o.atomicLikeSavingKeepOnPartialDirectory) {
        _SEFOLogDebug(TAG, 0, __LINE__, "validate_resume skipped [als_on].");
        return Codes::REASON_NO_ERROR;
    }
    const bool partial = file.hasPartialDirFile();
    const ZyrdtrDestinationKind partialFile = partial ? _site.inspectPartialDirFile(file) : ZyrdtrDestinationKind{};
    // A partial file another transfer is writing at this moment (the same
    // download started twice, this one suspended and resumed) is no first
    // part of this run's: continuing it appended beside that run's own
    // writes into the file it commits. The file is sent whole, through a
    // temporary file of its own.
    if (partialFile.inUse) {
        _SEFOLogDebug(TAG, 0, __LINE__, "validate_resume skipped [partial_file_in_use].");
        return Codes::REASON_NO_ERROR;
    }
    // A temporary file an earlier run left beside the destination holds the
    // first part: the resume continues it. With a partial directory the
    // writer could not keep its file in (a link, another file system), that
    // is where a killed run left the data.
    const std::optional<uint64_t> leftover =
        partialFile.regularFile && !partialFile.symlink ? std::nullopt : file.takeLeftover();
    // Under atomic-like saving the data an earlier run kept is in the partial
    // directory, or beside the destination. Without either, keep on abort
    // left it at the destination only where there was none, so a destination
    // found there may be a good file of its own: it is replaced whole, by
    // the commit, and never continued.
    if (_o.atomicLikeSaving && !partial && !leftover) {
        _SEFOLogDebug(TAG, 0, __LINE__, "validate_resume skipped [als_without_partial_dir].");
        return Codes::REASON_NO_ERROR;
    }
    ZyrdtrDestinationKind found;
    if (leftover) {
        found.exists = found.regularFile = true;
        found.length = *leftover;
    } else {
        found = partial ? partialFile : _site.inspect(file.getPath());
    }
    // A file found that is moved aside before the writer opens the
    // destination leaves no first part there to continue: the writer would
    // append the rest to a new, empty file (an in-place write with a backup
    // arrived without the part it shared with its source, exit 0). Such a
    // file is sent whole, its backup keeping what it was.
    if (!partial && !leftover && _o.foundMovedAside) {
        _SEFOLogDebug(TAG, 0, __LINE__, "validate_resume skipped [moved_aside].");
        return Codes::REASON_NO_ERROR;
    }
    // Only a regular file holds a first part to resume from, and only one
    // that is no link: the writer continues no file through a link.
    if (!found.regularFile || found.symlink) {
        _SEFOLogDebug(TAG, 0, __LINE__,
                      partial ? "validate_resume skipped [file_not_found_on_partial_dir]."
                              : "validate_resume skipped [file_not_found].");
        return Codes::REASON_NO_ERROR;
    }
    if (found.length < 1) {
        _SEFOLogDebug(
            TAG, 0, __LINE__,
            partial ? "validate_resume skipped [file_empty_on_partial_dir]." : "validate_resume skipped [file_empty].");
        return Codes::REASON_NO_ERROR;
    }
    // A destination longer than the source holds no first part of it: the
    // record of the earlier run does not describe this destination, and the
    // whole file is sent again over it rather than ending the transfer.
    if (found.length > file.getFileSize()) {
        _SEFOLogDebug(TAG, 0, __LINE__, "validate_resume skipped [file_len_over].");
        // The look's claim on a partial file goes with the resume, so that
        // the file written whole removes that part, of no more use, at its
        // commit, as it removes one that was never claimed.
        file.setResume(0, false);
        return Codes::REASON_NO_ERROR;
    }
    file.setResume(found.length, _o.fixCurrentAmountOnResume);
    const auto position = static_cast<unsigned long long>(found.length);
    if (preConfirm) {
        if (_resumeChecked()) {
            _site.pushToDigestCalculation(file);
            _SEFOLogDebug(TAG, 0, __LINE__, "validate_resume confirm_resume_and_difference %llu", position);
            return Codes::REASON_CONFIRM_RESUME_DIFFERENCE;
        }
        _SEFOLogDebug(TAG, 0, __LINE__, "validate_resume confirm_resume %llu", position);
        return Codes::REASON_CONFIRM_RESUME;
    }
    if (_resumeChecked()) {
        _SEFOLogDebug(TAG, 0, __LINE__, "validate_resume -> validate_file_ident_up_to_resume_pos");
        return _validateFileIdentUptoResumePosition(file);
    }
    _SEFOLogDebug(TAG, 0, __LINE__, "validate_resume resume %llu", position);
    return Codes::REASON_RESUME;
}

uint16_t ZyrdtrFileValidation::_validateFileIdentUptoResumePosition(ZyrdtrFileOffer& file) {
    _SEFOLogDebug(TAG, 0, __LINE__, "validate_file_ident_up_to_resume_pos ...");
    const char* skipped = nullptr;
    if (!_resumeChecked()) {
        skipped = "validate_file_ident_up_to_resume_pos skipped [no_need_to_check_ident].";
    } else if (!file.isDigestValidationRequested()) {
        skipped = "validate_file_ident_up_to_resume_pos skipped [digest_validation_not_requested].";
    } else if (!file.hasLeftover() &&
               !(file.hasPartialDirFile() ? _site.inspectPartialDirFile(file) : _site.inspect(file.getPath())).exists) {
        skipped = "validate_file_ident_up_to_resume_pos skipped [file_not_found].";
    }
    if (skipped != nullptr) {
        _SEFOLogDebug(TAG, 0, __LINE__, "%s", skipped);
        file.setResume(0, false);
        return Codes::REASON_NO_ERROR;
    }
    uint16_t answer = Codes::REASON_NO_ERROR;
    if (file.isDifferentUptoResumePosition()) {
        _SEFOLogDebug(TAG, 0, __LINE__, "validate_file_ident_up_to_resume_pos different.");
        file.setResume(0, false);
    } else {
        _SEFOLogDebug(TAG, 0, __LINE__, "validate_file_ident_up_to_resume_pos ident (go_resume).");
        answer = Codes::REASON_RESUME;
    }
    _SEFOLogDebug(TAG, 0, __LINE__, "validate_file_ident_up_to_resume_pos done (result_code=%04X).", answer);
    return answer;
}

uint16_t ZyrdtrFileValidation::_deleteConflicted(ZyrdtrFileOffer& file, bool excluded) {
    _SEFOLogDebug(TAG, 0, __LINE__,
                  excluded ? "delete_excluded (dir=%d, path=%s) ..." : "delete_conflicted (dir=%d, path=%s) ...",
                  flag(_site.inspect(file.getPath()).directory), safe(file.getPath()).c_str());
    const uint16_t result = _deleteFile(file, excluded);
    // What was there is gone: a later check finds the file's place afresh.
    _site.forgetCheckedPath();
    if (result == 0 || result == Codes::REASON_DELETE_ERROR || result == Codes::REASON_DIRECTORY_NOT_EMPTY) {
        const uint16_t deleting =
            result != 0 ? result : (excluded ? Codes::REASON_DELETED : Codes::REASON_CONFLICTED_DELETED);
        _site.notifyFileDeleting(file, deleting);
        file.setDeletingResultReason(deleting);
    }
    return result;
}

uint16_t ZyrdtrFileValidation::_deleteFile(ZyrdtrFileOffer& file, bool excluded) {
    if (const uint16_t refused = _acquire(file, VuriDocumentRoot::DOC_ACC_DELETE_); refused != 0) return refused;
    const ZyrdtrDestinationKind dest = _site.inspect(file.getPath());
    if (dest.isRealDirectory()) {
        const bool force = _o.rsyncCompatible && !_o.deleteExtraneous ? _o.forceDeleteDir : true;
        bool notEmpty = false;
        const bool atCommit = _replacedAtCommit(file, excluded);
        if (_deleteRecursively(file, file.getPath(), file.getSpecifier(), excluded, force, notEmpty, atCommit)) {
            if (atCommit) _site.holdForCommit(file.getPath());
            return 0;
        }
        return notEmpty ? Codes::REASON_DIRECTORY_NOT_EMPTY : Codes::REASON_DELETE_ERROR;
    }
    const bool deleted = _deleteOne(file, file.getPath(), file.getSpecifier(), excluded, false, false);
    _SEFOLogDebug(TAG, 0, __LINE__, "delete_file done (deleted=%d, path=%s).", flag(deleted),
                  safe(file.getPath()).c_str());
    return deleted ? Codes::REASON_NO_ERROR : Codes::REASON_DELETE_ERROR;
}

// A regular file that takes the place of a directory is written beside it,
// and its commit exchanges the two and then removes the old tree
// (ZyrdtrFileWriterSettings::replacesDirectory): the text deletes the tree
// here, when the file is accepted, and a transfer broken before the file was
// complete left the path with neither. The walk, its refusal of a directory
// that is not empty without force, and the notices of every entry and of the
// deletion stay where the text has them; only the removal moves to the
// commit.
bool ZyrdtrFileValidation::_replacedAtCommit(const ZyrdtrFileOffer& file, bool excluded) const {
    return !excluded && _o.committedByRename && !file.isDirectoryEnter() && !file.isToPerformAsDirectory() &&
           !file.isToPerformAsDirectoryNonReferent() && !file.isToPerformAsLink() && !file.isToPerformAsDevice() &&
           !file.isToPerformAsSpecial();
}

bool ZyrdtrFileValidation::_deleteRecursively(const ZyrdtrFileOffer& file, const std::string& path,
                                              const std::string& specifier, bool excluded, bool force, bool& notEmpty,
                                              bool atCommit) {
    const ZyrdtrDestinationKind kind = _site.inspect(path);
    _SEFOLogDebug(TAG, 0, __LINE__, "delete_recursively (dir=%d, path=%s) ...", flag(kind.directory),
                  safe(path).c_str());
    const bool directory = kind.isRealDirectory();
    if (directory) {
        const std::vector<std::string> names = _site.entries(path);
        if (!force && !names.empty()) {
            notEmpty = true;
            return false;
        }
        // A backup made beside its file in an earlier run stays as it is, as
        // the walk for mirroring passes it over and rsync protects it:
        // backing it up again renamed it on every run (b~ to b~~); the
        // folder then stays, not empty.
        bool keptBackup = false;
        for (const std::string& name : names) {
            if (ZyrdtrBackup::isBackupName(name, _o.keptBackupSuffix)) {
                keptBackup = true;
                continue;
            }
            if (!_deleteRecursively(file, path + "/" + name, specifier + "/" + name, excluded, true, notEmpty,
                                    atCommit)) {
                _SEFOLogDebug(TAG, 0, __LINE__, "delete_recursively skipped [error] %s",
                              safe(path + "/" + name).c_str());
                return false;
            }
        }
        if (keptBackup) {
            notEmpty = true;
            return false;
        }
    }
    const bool deleted = _deleteOne(file, path, specifier, excluded, directory, atCommit);
    _SEFOLogDebug(TAG, 0, __LINE__, "delete_recursively done (deleted=%d, path=%s).", flag(deleted),
                  safe(path).c_str());
    return deleted;
}

bool ZyrdtrFileValidation::_deleteOne(const ZyrdtrFileOffer& file, const std::string& path,
                                      const std::string& specifier, bool excluded, bool directory, bool atCommit) {
    bool deleted = false;
    if (_o.noApplicationIO || atCommit) {
        deleted = true;
    } else {
        try {
            // A directory offered in the place of a file (or a link) takes
            // its place in one step, empty, where the text deletes the file
            // here and the directory is made only when something is written
            // into it: a transfer broken in between left neither.
            const bool backup = _o.rsyncCompatible && _o.backup;
            const bool replaced =
                !backup && !excluded && !directory && file.isDirectoryEnter() && _site.replaceByDirectory(file, path);
            deleted = replaced || (backup ? _site.backupFileRsyncCompatible(file, path, specifier, excluded)
                                          : _site.remove(path, directory));
        } catch (const sefo::_rt::SefoException& e) {
            _SEFOLogDebug(TAG, 0, __LINE__, "%s", safe(e.what()).c_str());
        }
    }
    _site.notifyConflictedFileDeletedOnSync(file.getSourceIndex(), file.getSequence(), path);
    return deleted;
}

}  // namespace _zyr::driver::transfer::responder
