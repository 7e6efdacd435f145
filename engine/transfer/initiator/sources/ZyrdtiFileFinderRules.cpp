/*
 * Turns one entry of a source walk, together with the manager's transfer settings, into a Verdict
 * that the caller acts on; nothing is sent or listed here. The three examine methods each run a
 * fixed chain of checks and return at the first that settles the matter, so the order of the
 * checks is part of the result. In the file and child directory chains, requireToPerformAsSymlink
 * splits the path: an entry sent as a link leaves through _linkVerdict, while the others go on to
 * further checks. The object holds only a reference to the manager, so settings are read at each
 * call and the manager must outlive it.
 */
#include "engine/transfer/initiator/sources/ZyrdtiFileFinderRules.h"

#include <errno.h>
#include <sys/stat.h>

#include <memory>

#include <boost/regex.hpp>

#include "engine/operations/VuriException.h"
#include "engine/operations/driver/VuriManager.h"
#include "engine/operations/VuriUtility.h"
#include "engine/protocol/framing/ZyrpReasonCodes.h"
#include "engine/runtime/ZyrFile.h"
#include "engine/transfer/files/ZyrdtLinkReferent.h"
#include "engine/transfer/files/ZyrdtSafeName.h"
#include "engine/transfer/filter/VuriTransferFileFilter.h"
#include "engine/transfer/filter/VuriTransferFileFilterList.h"
#include "engine/transfer/initiator/ZyrdiTransferUtility.h"
#include "engine/transfer/initiator/ZyrdtiManager.h"
#include "sefo/_std/log.h"
#include "sefo/io/SefoFile.h"
#include "sefo/rt/SefoIllegalArgumentException.h"
#include "sefo/rt/SefoNullPointerException.h"

using _zyr::proto::msg::ZyrpReasonCodes;

namespace _zyr::driver::transfer::initiator {

namespace {

constexpr const char* CLAZZ = "_zyr::driver::transfer::initiator::ZyrdtiFileFinderContext";

using _zyr::_rt::ZyrFile;
using Verdict = ZyrdtiFileFinderRules::Verdict;

// Returns a default Verdict, whose action is SKIP_, so the peer is not told. Callers that must
// report the entry use this for its debug line only, drop the result and return their own
// REPORT_SKIP_ verdict.
Verdict skipped(const char* rule, const char* tag, const ZyrFile& file) {
    _SEFOLogDebug(CLAZZ, 0, __LINE__, "%s skipped [%s] (%s).", rule, tag, safe(file.getPath()).c_str());
    return Verdict{};
}

// Offers and DESCEND_ carry the default reason too, so the reason means something only when the
// action is REPORT_SKIP_.
Verdict verdict(Verdict::Action action, uint16_t reason = ZyrpReasonCodes::REASON_SKIPPED_NON_REGULAR) {
    Verdict result;
    result.action = action;
    result.reason = reason;
    return result;
}

// Some Place pointers are null in some contexts; this turns such a null into an exception before
// it is dereferenced.
const ZyrFile& checked(const ZyrFile* file) {
    if (file == nullptr) throw sefo::_rt::SefoNullPointerException(CLAZZ, __LINE__);
    return *file;
}

constexpr const char* FILE_RULE = "perform_file";
constexpr const char* DIRECTORY_RULE = "perform_child_dir";
constexpr const char* EMPTY_DIRECTORY_RULE = "perform_empty_dir";

}  // namespace

bool ZyrdtiFileFinderRules::hasZyrSpecificFileName(const ZyrFile& file) {
    const std::string name = file.getName();
    _SEFOLogDebug(CLAZZ, 0, __LINE__, "has_zyr_specific_file_name %s ...", safe(name).c_str());
    // The search with rfind at position 0 makes this a prefix test: ".zyr.statistics.7" matches,
    // while ".zyr.statistics" without the last dot and "a.zyr.statistics.7" do not.
    static constexpr const char* kStatistics = ".zyr.statistics.";
    const bool result =
        name == ".zyr.out" || name == ".zyr.in" || name == ".zyr.diag" || name.rfind(kStatistics, 0) == 0;
    _SEFOLogDebug(CLAZZ, 0, __LINE__, "has_zyr_specific_file_name done (result=%d).", result ? 1 : 0);
    return result;
}

// The target is taken relative to the folder that holds the link, not to the process's current
// directory. With tree root /src, a link /src/a/l to "../b" names /src/b and stays inside, while
// "../../etc" names /etc and does not.
bool ZyrdtiFileFinderRules::isSafeSymlink(const ZyrFile& link, const std::string& copyTreeRoot) {
    // Callers here meet this precondition because requireToPerformAsSymlink returns true only
    // after it has seen isSymlink() hold.
    if (!link.isSymlink()) throw sefo::_rt::SefoIllegalArgumentException(CLAZZ, __LINE__);
    const std::string target = link.getSymlinkTargetName();
    // An absolute target is refused even when it points into the tree, such as /src/b below the
    // root /src.
    if (!target.empty() && target[0] == '/') return false;
    const std::unique_ptr<ZyrFile> parent(link.createParent());
    // A link without a parent is resolved from "/". Trailing separators are cut from the parent
    // and the joined path, but copyTreeRoot is compared just as the caller passed it.
    const std::string parentPath =
        parent ? sefo::io::SefoFile::normalizeTrailingDirectorySeparator(parent->getNormalizedAbsolutePath(), false)
               : std::string("/");
    const ZyrFile joined(parentPath, target);
    const std::string targetAbsolute =
        sefo::io::SefoFile::normalizeTrailingDirectorySeparator(joined.getNormalizedAbsolutePath(), false);
    _SEFOLogDebug(CLAZZ, 0, __LINE__, "is_safe_symlink target_abs=%s, copy_tree_root_abs=%s",
                  safe(targetAbsolute).c_str(), safe(copyTreeRoot).c_str());
    return VuriUtility::includesPathUnderDirectoryTree(targetAbsolute, copyTreeRoot);
}

// The branches go from the strongest setting to the weakest, and an entry that is no link always
// ends with false. Dereferencing the source counts only for the root entry of a root context
// outside synchronisation; links met deeper in the walk are not affected by it.
bool ZyrdtiFileFinderRules::requireToPerformAsSymlink(const Place& place, const ZyrFile& file, bool isDirectory,
                                                      bool rootEntry) const {
    _SEFOLogDebug(CLAZZ, 0, __LINE__, "require_to_perform_as_symlink (%s dir=%d) ...", safe(file.getPath()).c_str(),
                  isDirectory ? 1 : 0);
    bool result = false;
    // Following links matters here for directories only; a link to a file falls through to the
    // branches below even when following is on.
    if (isDirectory && _manager.isFollowSymbolicLink()) {
        result = false;
    } else if (_manager.isCopySymbolicLink() ||
               (rootEntry && place.rootContext && !_manager.isSyncEx() && _manager.isDereferenceSource())) {
        result = false;
    } else if (file.isSymlink()) {
        // Outside synchronisation a link stays a link, and its target is not examined. When
        // synchronising with the copy-unsafe-links setting, a link that leaves the tree gives
        // false, so what it names is sent instead.
        result = !_manager.isSyncEx() || !_manager.isSyncExCopyUnsafeLinks() || isSafeSymlink(file, place.copyTreeRoot);
    }
    _SEFOLogDebug(CLAZZ, 0, __LINE__, "require_to_perform_as_symlink done (%d).", result ? 1 : 0);
    return result;
}

bool ZyrdtiFileFinderRules::_rejectsByFilter(const std::string& specifier, bool isDirectory) const {
    const filter::VuriTransferFileFilterList& filters = _manager.getSyncExFileFilterList();
    // No rule rejects nothing: the specifier is made only for the rules, or
    // for the debug lines that tell it.
    if (filters.empty() && !SEFOLogWritesDebug()) return false;
    bool accepted = false;
    bool rejected = false;
    const bool matched =
        filters.performFilter(filter::VuriTransferFileFilter::normalizePathSpecifier(specifier), isDirectory,
                              filter::VuriTransferFileFilter::OP_SOURCE_LISTING, accepted, rejected);
    // An entry that no rule matches is kept, as is one whose matching rule accepts it.
    return matched && rejected;
}

bool ZyrdtiFileFinderRules::_matchesPattern(const Place& place, const std::string& name) const {
    return place.pattern == nullptr || VuriUtility::matchesWithRegex(name, *place.pattern);
}

// findBase is needed only when both settings are on; a null one then throws, and otherwise it is
// never looked at. A true result therefore also proves to the callers that findBase is not null.
bool ZyrdtiFileFinderRules::_outOfFileSystem(const Place& place, const ZyrFile& file) const {
    if (!_manager.isSyncExRsyncCompatible() || !_manager.keepsTransferInOneFileSystem()) return false;
    return !file.residesInDeviceOf(checked(place.findBase), _manager.isFollowSymbolicLink());
}

Verdict ZyrdtiFileFinderRules::_linkVerdict(const Entry& entry) const {
    Verdict result = verdict(Verdict::OFFER_LINK_);
    try {
        result.linkTarget = entry.file->getSymlinkTargetName();
    } catch (const sefo::_rt::SefoException& e) {
        // An unreadable link target leaves the examine call as an exception with reason 0 and the
        // first error as its cause, not as a skip verdict.
        throw VuriException(CLAZZ, __LINE__, &e, static_cast<uint16_t>(0));
    }
    _SEFOLogDebug(CLAZZ, 0, __LINE__, "perform_file symlink_target %s", safe(result.linkTarget).c_str());
    return result;
}

// Each failing check writes its own debug line, so the caller only has to return a plain skip. For
// protocol versions that do not need validation in the finder, none of these checks is made here.
bool ZyrdtiFileFinderRules::_failsValidation(const Entry& entry) const {
    if (!ZyrdiTransferUtility::requireFileValidationInFinder_9173_9433(_manager.getProtocolVersion())) return false;
    const ZyrFile& file = *entry.file;
    const int64_t maximum = _manager.getMaximumFileSize();
    // A negative limit means no limit, and it must be ruled out before the cast, since -1 would
    // become a huge unsigned number. The limit itself is allowed: with a maximum of 100, a file of
    // 100 bytes passes and one of 101 is skipped.
    if (maximum >= 0 && file.length() > static_cast<uint64_t>(maximum)) {
        _SEFOLogDebug(CLAZZ, 0, __LINE__, "perform_file skipped [over_max_fsize] (%s, %lld).",
                      safe(file.getPath()).c_str(), static_cast<long long>(maximum));
        return true;
    }
    const int64_t minimum = _manager.getSyncExMinimumFileSize();
    // The minimum counts only when synchronising, and a file of exactly that length passes.
    if (_manager.isSyncEx() && minimum >= 0 && file.length() < static_cast<uint64_t>(minimum)) {
        _SEFOLogDebug(CLAZZ, 0, __LINE__, "perform_file skipped [under_min_fsize] (%s, %lld).",
                      safe(file.getPath()).c_str(), static_cast<long long>(minimum));
        return true;
    }
    VuriManager::DOC_RJT_REASON reason{};
    if (!_manager.acquire(file, VuriDocumentRoot::DOC_ACC_READ_, reason, _manager.isCopySymbolicLink())) {
        _SEFOLogDebug(CLAZZ, 0, __LINE__, "perform_file skipped [rejected_by_docroot] (%s, reason=%u).",
                      safe(file.getPath()).c_str(), static_cast<unsigned>(reason));
        return true;
    }
    return false;
}

Verdict ZyrdtiFileFinderRules::examineFile(const Place& place, const Entry& entry) const {
    const ZyrFile& file = checked(entry.file);
    // The root entry of a root context is exempt, so a work file given as the source itself can
    // still be sent.
    if (place.skipZyrFiles && !(entry.rootEntry && place.rootContext) && hasZyrSpecificFileName(file)) {
        return skipped(FILE_RULE, "zyr_specific_file_name", file);
    }
    // Without recursion but with the dirs setting, the trailing separator decides: for the source
    // "src" the files inside are skipped here, while for "src/" they go on to the next checks.
    if (place.rootContext && checked(place.walkedFile).isDirectory(false) && !_manager.isFindInRecursive() &&
        _manager.isSyncExDirsNoRecursive() && !sefo::io::SefoFile::endsWithSeparator(place.walkedFile->getPath())) {
        return skipped(FILE_RULE, "top_dir_no_recursive_but_dirs_without_ending_path_sep", file);
    }
    if (_outOfFileSystem(place, file)) return skipped(FILE_RULE, "out_of_file_system", file);
    Verdict offer = verdict(Verdict::OFFER_FILE_);
    const bool rsyncCompatible = _manager.isSyncExRsyncCompatible();
    // Nothing below may follow a link that leads nowhere (a loop fails every
    // look through it); it goes as the link it is, or is skipped.
    const bool noReferent = leadsNowhere(file);
    if (!noReferent && file.exists(false)) {
        if (rsyncCompatible && file.isDevice(false)) {
            if (!_manager.isSyncExDevices()) {
                skipped(FILE_RULE, "device_file", file);
                return verdict(Verdict::REPORT_SKIP_);
            }
            // The flag lives in offer, which only the last return hands out; a link verdict is
            // built anew and does not carry it.
            offer.asDevice = true;
        } else if (file.isSpecial(false)) {
            // Only the rsync-like family makes a special file anew; read as
            // a plain file a FIFO would hold the copy until some writer
            // opened it, and a socket cannot be read at all.
            if (!rsyncCompatible || !_manager.isSyncExSpecials()) {
                skipped(FILE_RULE, "special_file", file);
                return verdict(Verdict::REPORT_SKIP_);
            }
            offer.asSpecial = true;
        }
    }
    // This must come before the link decision and the missing-referent check below; otherwise a
    // dead link would be sent as a link or reported to the peer instead of being passed over
    // silently.
    if (_manager.getNoDeadSymbolicLink() && noReferent) return skipped(FILE_RULE, "dead_symlink", file);
    if (_manager.isNoCopyFileStartWithDot() && !entry.name.empty() && entry.name[0] == DOT_) {
        return skipped(FILE_RULE, "fname_start_with_dot", file);
    }
    const bool asLink = requireToPerformAsSymlink(place, file, false, entry.rootEntry);
    if (noReferent && !asLink) {
        // Followed, it has nothing to send: the peer and the record learn
        // of it, and the walk goes on.
        skipped(FILE_RULE, "no_referent", file);
        return verdict(Verdict::REPORT_SKIP_, ZyrpReasonCodes::REASON_FILE_NOT_FOUND);
    }
    // A link is judged by the link settings, its name and the filter. The hidden, empty, size and
    // document-root checks further down do not apply to it.
    if (asLink) {
        if (_manager.isSyncEx() && !_manager.isSyncExMakeFilelinks())
            return skipped(FILE_RULE, "no_make_filelinks", file);
        if (_manager.isSyncEx() && _manager.isSyncExSafeLinks() && !isSafeSymlink(file, place.copyTreeRoot)) {
            return skipped(FILE_RULE, "unsafe_link", file);
        }
        if (!_matchesPattern(place, entry.name)) return skipped(FILE_RULE, "regex_not_matched", file);
        if (_rejectsByFilter(entry.specifier, false)) return skipped(FILE_RULE, "rejected_by_filter", file);
        return _linkVerdict(entry);
    }
    if (!_manager.isCopyHidden() && file.isHidden()) return skipped(FILE_RULE, "hidden_file", file);
    if (_manager.isNoCopyEmptyFile() && file.isEmpty()) return skipped(FILE_RULE, "empty_file", file);
    if (!_matchesPattern(place, entry.name)) return skipped(FILE_RULE, "regex_not_matched", file);
    if (_rejectsByFilter(entry.specifier, false)) return skipped(FILE_RULE, "rejected_by_filter", file);
    if (_failsValidation(entry)) return Verdict{};
    _SEFOLogDebug(CLAZZ, 0, __LINE__, "perform_file file found_at %s (%s, r=%s)", safe(file.getPath()).c_str(),
                  safe(entry.specifier).c_str(), safe(place.copyTreeRoot).c_str());
    return offer;
}

Verdict ZyrdtiFileFinderRules::examineChildDirectory(const Place& place, const Entry& entry, bool listed) const {
    const ZyrFile& file = checked(entry.file);
    if (place.skipZyrFiles && !(entry.rootEntry && place.rootContext) && hasZyrSpecificFileName(file)) {
        return skipped(FILE_RULE, "zyr_specific_file_name", file);
    }
    // A specifier of exactly MAX_PATH_LENGTH_ bytes is already too long. The check runs before the
    // pattern and filter, so a directory they would leave out is still reported when its path is
    // too long.
    if (entry.specifier.size() >= MAX_PATH_LENGTH_) {
        _SEFOLogInfo(CLAZZ, 0, __LINE__,
                     "A directory whose path has %zu bytes, %u or more, is not sent with what it holds (%s).",
                     entry.specifier.size(), static_cast<unsigned>(MAX_PATH_LENGTH_), safe(file.getPath()).c_str());
        return verdict(Verdict::REPORT_SKIP_, ZyrpReasonCodes::REASON_FILE_ENTRY_ERROR);
    }
    // Without recursion, nothing below a child context is entered. In a root context, listed
    // directories pass only with a trailing separator and the dirs setting, while an unlisted root
    // entry goes on.
    if (!_manager.isFindInRecursive()) {
        if (!place.rootContext) return skipped(DIRECTORY_RULE, "no_recursive_in_child", file);
        if (listed && !(sefo::io::SefoFile::endsWithSeparator(checked(place.walkedFile).getPath()) &&
                        _manager.isSyncExDirsNoRecursive())) {
            return skipped(DIRECTORY_RULE, "no_recursive_on_src", file);
        }
    }
    // A directory on another file system may still pass if the directory listing it lies on the
    // base one. With /src/mnt as a mount point, mnt itself can be entered, but a directory inside
    // it fails, because its walked directory is mnt.
    if (_outOfFileSystem(place, file) &&
        !(_manager.createsBoundaryDirectoriesAroundOneFileSystem() &&
          checked(place.walkedFile).residesInDeviceOf(*place.findBase, _manager.isFollowSymbolicLink()))) {
        return skipped(DIRECTORY_RULE, "out_of_file_system", file);
    }
    if (_manager.getNoDeadSymbolicLink() && file.isDeadSymlink()) return skipped(DIRECTORY_RULE, "dead_symlink", file);
    if (_manager.isNoCopyDirectoryStartWithDot() && !entry.name.empty() && entry.name[0] == DOT_) {
        return skipped(DIRECTORY_RULE, "fname_start_with_dot", file);
    }
    // When searching along any directory, the name pattern must not stop the descent: a folder
    // "docs" that does not match is still entered, so that matching files in it can be found.
    const bool patternApplies = !_manager.isFindAlongAnyDir();
    // A directory link sent as a link is not descended into, so the entries behind it are not
    // walked through this link.
    if (requireToPerformAsSymlink(place, file, true, entry.rootEntry)) {
        if (_manager.isSyncEx() && !_manager.isSyncExMakeDirlinks()) {
            return skipped(DIRECTORY_RULE, "no_make_dirlinks", file);
        }
        if (_manager.isSyncEx() && _manager.isSyncExSafeLinks() && !isSafeSymlink(file, place.copyTreeRoot)) {
            return skipped(DIRECTORY_RULE, "unsafe_link", file);
        }
        if (patternApplies && !_matchesPattern(place, entry.name)) {
            return skipped(DIRECTORY_RULE, "regex_not_matched", file);
        }
        if (_rejectsByFilter(entry.specifier, true)) return skipped(DIRECTORY_RULE, "rejected_by_filter", file);
        return _linkVerdict(entry);
    }
    if (!_manager.isCopyHidden() && file.isHidden()) return skipped(DIRECTORY_RULE, "hidden_file", file);
    if (patternApplies && !_matchesPattern(place, entry.name)) {
        return skipped(DIRECTORY_RULE, "regex_not_matched", file);
    }
    if (_rejectsByFilter(entry.specifier, true)) return skipped(DIRECTORY_RULE, "rejected_by_filter", file);
    _SEFOLogDebug(CLAZZ, 0, __LINE__, "perform_child_dir dir found_at %s (%s)", safe(file.getPath()).c_str(),
                  safe(entry.specifier).c_str());
    return verdict(Verdict::DESCEND_);
}

// Only the file system boundary and the empty-directory setting are looked at here; name, pattern
// and filter are not tested again.
Verdict ZyrdtiFileFinderRules::examineEmptyDirectory(const Place& place, const Entry& entry) const {
    const ZyrFile& file = checked(entry.file);
    if (_outOfFileSystem(place, file)) {
        // A root context has no parent directory, so findBase stands in and is compared with
        // itself, which leaves the boundary-directory setting to decide.
        const ZyrFile& parent = place.parentWalkedFile != nullptr ? *place.parentWalkedFile : *place.findBase;
        if (!(_manager.createsBoundaryDirectoriesAroundOneFileSystem() &&
              parent.residesInDeviceOf(*place.findBase, _manager.isFollowSymbolicLink()))) {
            return skipped(EMPTY_DIRECTORY_RULE, "out_of_file_system", file);
        }
    }
    if (_manager.isNoCopyEmptyDirectory()) return skipped(EMPTY_DIRECTORY_RULE, "no_copy_empty_dir", file);
    _SEFOLogDebug(CLAZZ, 0, __LINE__, "perform_empty_dir empty_dir found_at %s (%s, r=%s)",
                  safe(file.getPath()).c_str(), safe(entry.specifier).c_str(), safe(place.copyTreeRoot).c_str());
    return verdict(Verdict::OFFER_EMPTY_DIRECTORY_);
}

}  // namespace _zyr::driver::transfer::initiator
