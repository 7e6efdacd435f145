// The data-chunk writer's operation chunks: a directory entered or left, and
// a directory, symbolic link, device or special file to be made. Everything
// is made as a name in a directory opened beneath the destination, so no
// link inside the destination leads a creation out of it.
#include <sys/stat.h>

#include <cerrno>
#include <cstdint>
#include <memory>
#include <string>

#include "engine/operations/VuriException.h"
#include "engine/operations/files/VuriBeneathOpener.h"
#include "engine/operations/files/VuriOperationPaths.h"
#include "engine/operations/files/VuriPathResolver.h"
#include "engine/operations/driver/VuriManager.h"
#include "engine/protocol/framing/ZyrpReasonCodes.h"
#include "engine/runtime/ZyrFile.h"
#include "engine/transfer/files/ZyrdtSafeName.h"
#include "engine/transfer/responder/destination/ZyrdtrBeneathDirectory.h"
#include "engine/transfer/responder/writer/ZyrdtrDataChunkWriter.h"
#include "engine/transfer/responder/destination/ZyrdtrDestination.h"
#include "engine/transfer/responder/destination/ZyrdtrDirectoryModifier.h"
#include "engine/transfer/responder/ZyrdtrManager.h"
#include "engine/transfer/session/VuriTransferFileAnalysisInfo.h"
#include "engine/transfer/session/halves/ZyrpSessionResponder_.h"
#include "sefo/_std/log.h"
#include "sefo/io/SefoFile.h"
#include "sefo/io/SefoFileAttributes.h"
#include "sefo/io/SefoIOException.h"
#include "sefo/rt/SefoIllegalArgumentException.h"
#include "sefo/rt/SefoIllegalStateException.h"

using _zyr::proto::msg::ZyrpReasonCodes;

namespace _zyr::driver::transfer::responder {

namespace {

constexpr const char* CLAZZ = ZyrdtrDataChunkWriter::TAG_;
constexpr uint16_t REASON_CREATE_DEVICE_ERROR = 0xA016;
constexpr uint16_t REASON_CREATE_SPECIAL_ERROR = 0xA017;
constexpr uint16_t SET_ID_BITS = S_ISUID | S_ISGID;

// The path below root, "" for root itself.
std::string relativeTo(const std::string& root, const std::string& path) {
    const std::string r = ZyrdtrBeneathDirectory::trimmed(root);
    const std::string p = ZyrdtrBeneathDirectory::trimmed(path);
    if (p == r) return std::string();
    const std::string prefix = r == "/" ? r : r + "/";
    return p.compare(0, prefix.size(), prefix) == 0 ? p.substr(prefix.size()) : p;
}

// Whether path is a directory itself (not a link to one), looked at beneath
// the destination's root; anything that cannot be reached there is no
// directory.
bool isDirectoryBeneath(const ZyrdtrDestination& destination, const std::string& root, const std::string& path) {
    if (relativeTo(root, path).empty()) {
        // The destination itself may be reached through a link of the
        // user's.
        struct stat st {};
        return ::stat(ZyrdtrBeneathDirectory::trimmed(root).c_str(), &st) == 0 && S_ISDIR(st.st_mode);
    }
    return destination.opensHeldDirectory(path);
}

// Whether a link at path would take the place of a directory above the
// transfer's destination. The destination's own path may take a link when
// the destination is a file's new name (the directory written beneath is
// then its parent); a destination directory is the root written beneath,
// which no entry's path names.
bool holdsADirectoryAboveTheDestination(const ZyrdtrDestination& destination, const std::string& path) {
    const std::string below = VuriBeneathOpener::_relativeTo(ZyrdtrBeneathDirectory::trimmed(path),
                                                             ZyrdtrBeneathDirectory::trimmed(destination.getPath()));
    return !below.empty() && below != ".";
}

// Whether a link placed at relative (below the destination) with target
// stays inside the destination, judged on the names alone as rsync's safe
// links are: an absolute target leaves, and so does one whose ".." steps
// climb above the destination at any point.
bool isSafeLinkTarget(const std::string& relative, const std::string& target) {
    if (target.empty() || target[0] == '/') return false;
    long depth = 0;
    for (size_t at = 0, end; at < relative.size(); at = end + 1) {
        end = relative.find('/', at);
        if (end == std::string::npos) break;  // the link's own name
        const std::string component = relative.substr(at, end - at);
        if (!component.empty() && component != ".") ++depth;
    }
    for (size_t at = 0, end; at <= target.size(); at = end + 1) {
        end = target.find('/', at);
        if (end == std::string::npos) end = target.size();
        const std::string component = target.substr(at, end - at);
        if (component == "..") {
            if (--depth < 0) return false;
        } else if (!component.empty() && component != ".") {
            ++depth;
        }
    }
    return true;
}

// The mode a device or special file is made with: never the sender's
// set-user-id or set-group-id bit, as nothing gives a node the sender's
// owner.
uint16_t modeToMake(uint16_t mode) {
    return static_cast<uint16_t>(mode & ~SET_ID_BITS);
}

// Whether the link or node just made as name in directory (no descriptor
// holds it) may stay: ZyrdtrBeneathDirectory::keepsMade, which removes it
// from a directory moved out of the document root.
bool keptWhereMade(const ZyrdtrBeneathDirectory& directory, const std::string& name) {
    struct stat st {};
    return directory.isWithinBounds() || (directory.lookAt(name, st) && directory.keepsMade(name, st));
}

// Runs a creation step; what it throws leaves as VuriException (reason 0)
// with the cause, which the writer answers by the cause's kind.
template <class Step>
void guarded(int line, Step&& step) {
    try {
        step();
    } catch (const VuriException&) {
        throw;
    } catch (const sefo::_rt::SefoException& e) {
        throw VuriException(CLAZZ, line, &e, static_cast<uint16_t>(0));
    }
}

}  // namespace

void ZyrdtrDataChunkWriter::_performOperation(ZyrdtrFile& file) {
    ZyrdtrManager& manager = _manager();
    const ZyrdtrProperties& p = manager.getProperties();
    const bool rsyncCompatible = manager.isSyncExRsyncCompatible();
    file.onBeforePerformingOperation(rsyncCompatible || manager.hasAccessRightsToken());
    if (p.isSyncExDestinationEnsureOnly()) {
        _SEFOLogDebug(CLAZZ, 0, __LINE__, "perform_op skipped [sync_ex_dest_ensure_only].");
        return;
    }
    if (p.isNoApplicationIO()) {
        _answerOperationDone(file, 0, false);
        return;
    }
    if (file.isDirectoryEnter()) {
        _performOperationDirectoryEnter(file);
        return;
    }
    _checkNotThroughCreatedLink(file);
    // Device files are made only where a privileged change is made, as
    // rsync makes them only as the super-user; FIFOs and sockets need no
    // privilege.
    if (file.isToPerformAsDevice() && p.isSyncExDevices() && manager.shouldPerformPrivilegedOperation(false)) {
        _performOperationCreateDevice(file);
        return;
    }
    if (file.isToPerformAsSpecial() && p.isSyncExSpecials()) {
        _performOperationCreateSpecial(file);
        return;
    }
    if (file.isToPerformAsLink() && !file.getLinkTargetNameRequested().empty()) {
        _performOperationCreateSymlink(file);
        return;
    }

    bool makeDirectory = file.isToPerformAsDirectoryNonReferent() && !(file.isDirectoryExit() && rsyncCompatible);
    if (makeDirectory)
        _SEFOLogDebug(CLAZZ, 0, __LINE__, "perform_op create_dir_as_perform_it %s", safe(file.getPath()).c_str());
    if (file.isDirectoryExit() && p.isUseFileFilterHandler()) {
        if (_zyr::_rt::ZyrFile(file.getPath()).exists(false)) {
            _SEFOLogDebug(CLAZZ, 0, __LINE__, "perform_op dir_already_exists [on_dir_exit] %s",
                          safe(file.getPath()).c_str());
        } else {
            makeDirectory = true;
            _SEFOLogDebug(CLAZZ, 0, __LINE__, "perform_op create_dir_by_dir_exit %s", safe(file.getPath()).c_str());
        }
    }
    if (makeDirectory) {
        _performOperationCreateDirectory(file);
        return;
    }
    _deleteEmptyDirOnDirectoryExit(file);
    _answerOperationDone(file, 0, false);
}

void ZyrdtrDataChunkWriter::_performOperationDirectoryEnter(ZyrdtrFile& file) {
    ZyrdtrManager& manager = _manager();
    if (!manager.isSyncExRsyncCompatible()) {
        // A folder entered is made here in every mode, as rsync makes it: a
        // folder that holds only folders is made by nothing else, so when
        // nothing inside it arrives (a folder below passed over for its
        // path's length) it was answered done and never made. Where empty
        // folders are left out, and no exit comes to remove one left
        // empty, only what arrives inside it makes it.
        if (manager.getProperties().isNoCopyEmptyDirectory()) {
            _answerOperationDone(file, 0, false);
            return;
        }
    } else {
        _SEFOLogDebug(CLAZZ, 0, __LINE__, "perform_op_dir_enter create_dir_for_rsync_compat %s",
                      safe(file.getPath()).c_str());
    }
    _checkNotThroughCreatedLink(file);
    _performOperationCreateDirectory(file);
}

void ZyrdtrDataChunkWriter::_performOperationCreateDirectory(ZyrdtrFile& file) {
    ZyrdtrManager& manager = _manager();
    const bool rsyncCompatible = manager.isSyncExRsyncCompatible();
    const std::string path = file.getPath();
    uint16_t reason = 0;
    uint16_t result = 0;
    guarded(__LINE__, [&] {
        const ZyrdtrDestination& destination = *manager.getDestination();
        const std::string root = destination.getBeneathRoot();
        const bool existed = isDirectoryBeneath(destination, root, path);
        if (!existed) {
            VuriManager::DOC_RJT_REASON rejection{};
            if (!manager.acquireMkdir(_zyr::_rt::ZyrFile(path), rejection, false)) {
                _SEFOLogInfo(CLAZZ, 0, __LINE__,
                             "Creating a directory by a command to do it was failed due to the server access control "
                             "list (%s).",
                             safe(path).c_str());
                reason = rejection == VuriManager::DOC_RJT_REASON::DOC_RJT_OUT_OF_ROOTS_
                             ? ZyrpReasonCodes::REASON_FILE_OUT_OF_DOC_ROOT
                             : ZyrpReasonCodes::REASON_FILE_ACCESS_DENIED;
                return;
            }
        }
        // Made one component at a time without following a link, and the
        // directories made given their attributes. One that was just opened
        // beneath the root without a link on the way is there already: each
        // of its levels would only fail to be made.
        if (!existed) {
            try {
                // The destination itself among them, when it is named with
                // a trailing separator and not there yet: by rsync's rules
                // for any folder made in it, otherwise only when it is the
                // folder being made (a folder's contents sent into it).
                manager.getDirectoryModifier().makeDirectories(path, rsyncCompatible || relativeTo(root, path).empty());
            } catch (const sefo::_rt::SefoException& e) {
                _SEFOLogInfo(CLAZZ, 0, __LINE__, "Creating a directory by a command to do it was failed (%s).",
                             safe(e.getMessages()).c_str());
                reason = ZyrpReasonCodes::REASON_CREATE_DIR_ERROR;
                return;
            }
        }
        _SEFOLogDebug(CLAZZ, 0, __LINE__,
                      existed ? "perform_op_as_create_dir skipped [already_exists] (%s)."
                              : "perform_op_as_create_dir created (%s).",
                      safe(path).c_str());
        // One put in the place of a file at the offer's acceptance is the
        // one this operation makes.
        result = existed && rsyncCompatible && !file.isMadeAtAcceptance() ? ZyrpReasonCodes::REASON_WRITE_REMARK : 0;
        if (rsyncCompatible && manager.getProperties().isNoCopyEmptyDirectory() && file.isDirectoryEnter()) {
            _directoryEnterResults.emplace_back(file.getSpecifier(), result);
            _SEFOLogDebug(CLAZZ, 0, __LINE__, "perform_op_as_create_dir dir_enter_reulst pushed %s",
                          safe(file.getSpecifier()).c_str());
        }
    });
    if (reason != 0) {
        _answerOperationFailed(file, reason);
        return;
    }
    _answerOperationDone(file, result, true);
}

void ZyrdtrDataChunkWriter::_performOperationCreateSymlink(ZyrdtrFile& file) {
    ZyrdtrManager& manager = _manager();
    const bool rsyncCompatible = manager.isSyncExRsyncCompatible();
    const std::string path = file.getPath();
    const std::string target = file.getLinkTargetNameRequested();
    if (file.isAlreadyCreatedAsIdentLink()) {
        file.skipIdentLink();
        _SEFOLogDebug(CLAZZ, 0, __LINE__, "perform_op_as_create_symlink skipped [already_exists] (%s => %s).",
                      safe(path).c_str(), safe(target).c_str());
        _answerOperationDone(file, rsyncCompatible ? ZyrpReasonCodes::REASON_WRITE_REMARK : 0, false);
        return;
    }
    bool made = false;
    uint16_t outside = 0;
    guarded(__LINE__, [&] {
        const ZyrdtrDestination& destination = *manager.getDestination();
        const std::string root = destination.getBeneathRoot();
        const std::string relative = relativeTo(root, path);
        // The peer's safe-links option: a target that leaves the
        // destination is never made.
        if (manager.getProperties().isSyncExSafeLinks() && !isSafeLinkTarget(relative, target)) {
            _SEFOLogInfo(CLAZZ, 0, __LINE__, "Ignoring an unsafe symbolic link (%s => %s).", safe(path).c_str(),
                         safe(target).c_str());
            return;
        }
        const std::string parent = ZyrdtrBeneathDirectory::parentOf(path);
        const std::string name = ZyrdtrBeneathDirectory::nameOf(path);
        // A link never replaces the destination directory or a directory
        // above the destination: that is a directory the link would
        // overwrite, and the refusal says so.
        if (relative.empty() || !ZyrdtrBeneathDirectory::isPlainName(name) ||
            holdsADirectoryAboveTheDestination(destination, path)) {
            _SEFOLogInfo(CLAZZ, 0, __LINE__, "A link cannot take the destination's place (%s => %s).",
                         safe(path).c_str(), safe(target).c_str());
            throw VuriException(CLAZZ, __LINE__, "A link cannot take the destination's place.",
                                ZyrpReasonCodes::REASON_DIRECTORY_NOT_REPLACED);
        }
        const std::shared_ptr<const ZyrdtrBeneathDirectory> directory =
            _symlinkDirectory(file, destination, parent, name);
        made = _makeSymlink(*directory, name, path, target, outside);
        if (made) _createdLinks.insert(relative);
    });
    if (!made) {
        _SEFOLogInfo(CLAZZ, 0, __LINE__, "Creating a symbolic link by a command to do it was failed (%s => %s).",
                     safe(path).c_str(), safe(target).c_str());
        _answerOperationFailed(file, outside != 0 ? outside : ZyrpReasonCodes::REASON_CREATE_LINK_ERROR);
        return;
    }
    _SEFOLogDebug(CLAZZ, 0, __LINE__, "perform_op_as_create_symlink created (%s => %s).", safe(path).c_str(),
                  safe(target).c_str());
    _answerOperationDone(file, 0, true);
}

std::shared_ptr<const ZyrdtrBeneathDirectory> ZyrdtrDataChunkWriter::_symlinkDirectory(
    ZyrdtrFile& file, const ZyrdtrDestination& destination, const std::string& parent, const std::string& name) {
    ZyrdtrManager& manager = _manager();
    const bool rsyncCompatible = manager.isSyncExRsyncCompatible();
    if (isDirectoryBeneath(destination, destination.getBeneathRoot(), parent)) {
        std::shared_ptr<const ZyrdtrBeneathDirectory> directory = destination.openHeldDirectory(parent);
        struct stat st {};
        const bool isLink = ::lstat(directory->throughDescriptor(name).c_str(), &st) == 0 && S_ISLNK(st.st_mode);
        if (isLink && rsyncCompatible && manager.getProperties().isSyncExBackup()) file.onBeforeOverwrite(manager);
        if (isLink && directory->remove(name) != 0 && errno != ENOENT) {
            _SEFOLogInfo(CLAZZ, 0, __LINE__,
                         "Removing a symbolic link which is not ident to the source one was failed (%s).",
                         safe(file.getPath()).c_str());
        }
        return directory;
    }
    VuriManager::DOC_RJT_REASON rejection{};
    if (!manager.acquireMkdir(_zyr::_rt::ZyrFile(parent), rejection, false)) throw VuriException(CLAZZ, __LINE__, true);
    try {
        return manager.getDirectoryModifier().makeDirectories(parent, rsyncCompatible);
    } catch (const sefo::_rt::SefoException& e) {
        _SEFOLogInfo(CLAZZ, 0, __LINE__, "%s", safe(e.getMessages()).c_str());
        // Failed with its cause, which the answer names (a level that is a
        // file, a destination gone) as a file's failure in the same place
        // names it, rather than as a failed write.
        throw VuriException(CLAZZ, __LINE__, &e, static_cast<uint16_t>(0));
    }
}

bool ZyrdtrDataChunkWriter::_makeSymlink(const ZyrdtrBeneathDirectory& directory, const std::string& name,
                                         const std::string& path, const std::string& target, uint16_t& outside) {
    ZyrdtrManager& manager = _manager();
    // A server-side copy (the one local copy bound by document roots) puts
    // a link where no peer made one: from there its text must reach what
    // the roots let be read, as the text of a link made there by a link
    // operation must, so that one that led inside where it stood leads
    // nowhere outside from its copy.
    const bool copied = _window && manager.hasDocumentRoots();
    const auto leadsOutsideFrom = [&](const std::string& standing) {
        const std::string reached = VuriOperationPaths::symlinkReached(target, standing);
        VuriManager::DOC_RJT_REASON rejection{};
        if (manager.acquire(_zyr::_rt::ZyrFile(reached), VuriDocumentRoot::DOC_ACC_READ_, rejection, false))
            return false;
        _SEFOLogInfo(CLAZZ, 0, __LINE__, "A copied link would lead outside the document roots (%s => %s).",
                     safe(standing).c_str(), safe(target).c_str());
        outside = rejection == VuriDocumentRoot::DOC_RJT_OUT_OF_ROOTS_ ? ZyrpReasonCodes::REASON_FILE_OUT_OF_DOC_ROOT
                                                                       : ZyrpReasonCodes::REASON_FILE_ACCESS_DENIED;
        return true;
    };
    if (copied && leadsOutsideFrom(path)) return false;
    if (!sefo::io::SefoFile(directory.throughDescriptor(name)).mksymlink(target) || !keptWhereMade(directory, name))
        return false;
    // The folder may have been moved since its path was looked up: from
    // where it lies now the copied link's text is held to the same rule,
    // and the link goes again when it fails it.
    if (copied) {
        const std::string now = VuriPathResolver::nameOfDescriptor(directory.descriptor());
        if (now.empty() || leadsOutsideFrom(now + "/" + name)) {
            directory.remove(name);
            if (outside == 0) outside = ZyrpReasonCodes::REASON_FILE_OUT_OF_DOC_ROOT;
            return false;
        }
    }
    return true;
}

void ZyrdtrDataChunkWriter::_performOperationCreateDevice(ZyrdtrFile& file) {
    _performOperationCreateNode(file, true);
}

void ZyrdtrDataChunkWriter::_performOperationCreateSpecial(ZyrdtrFile& file) {
    _performOperationCreateNode(file, false);
}

void ZyrdtrDataChunkWriter::_performOperationCreateNode(ZyrdtrFile& file, bool device) {
    ZyrdtrManager& manager = _manager();
    const std::string path = file.getPath();
    bool made = false;
    guarded(__LINE__, [&] {
        if (!file.hasSourceDeviceOrFileMode() || !file.hasDeviceMajorMinorNumbers())
            throw sefo::_rt::SefoIllegalArgumentException(CLAZZ, __LINE__, "The entry comes without its mode.");
        _SEFOLogDebug(CLAZZ, 0, __LINE__,
                      device ? "perform_op_as_create_dev ... %s" : "perform_op_as_create_special ... %s",
                      safe(file.getSpecifier()).c_str());
        const auto directory = manager.getDestination()->openHeldDirectory(ZyrdtrBeneathDirectory::parentOf(path));
        const std::string name = ZyrdtrBeneathDirectory::nameOf(path);
        const sefo::io::SefoFile node(directory->throughDescriptor(name));
        const uint16_t mode = modeToMake(file.getSourceDeviceOrFileMode());
        made = (device ? node.mkdevice(mode, file.getDeviceMajorMinorNumbers()) : node.mkspecial(mode)) &&
               keptWhereMade(*directory, name);
    });
    if (!made) {
        _SEFOLogInfo(CLAZZ, 0, __LINE__,
                     device ? "Creating a device file was failed (%s)." : "Creating a special file was failed (%s).",
                     safe(path).c_str());
        _answerOperationFailed(file, device ? REASON_CREATE_DEVICE_ERROR : REASON_CREATE_SPECIAL_ERROR);
        return;
    }
    _SEFOLogDebug(CLAZZ, 0, __LINE__,
                  device ? "perform_op_as_create_dev created (%s)." : "perform_op_as_create_special created (%s).",
                  safe(path).c_str());
    _answerOperationDone(file, 0, true);
}

void ZyrdtrDataChunkWriter::_deleteEmptyDirOnDirectoryExit(const ZyrdtrFile& file) {
    ZyrdtrManager& manager = _manager();
    if (!file.isDirectoryExit() || !manager.isSyncExRsyncCompatible() ||
        !manager.getProperties().isNoCopyEmptyDirectory())
        return;
    if (_directoryEnterResults.empty() || !_directoryEnterResults.back().matches(file.getSpecifier()))
        throw sefo::_rt::SefoIllegalStateException(CLAZZ, __LINE__, "A directory is left that was not entered last.");
    const ZyrdrTransferFileResult entered = _directoryEnterResults.back();
    _directoryEnterResults.pop_back();
    _SEFOLogDebug(CLAZZ, 0, __LINE__, "delete_empty_dir_on_dir_exit dir_enter_result pop_out %s",
                  safe(entered.getSpecifier()).c_str());
    if (entered.getReason() != 0) return;
    // Only a directory made on entry goes, and rmdir takes it only while it
    // is empty.
    const std::string path = file.getPath();
    const std::string root = manager.getDestination()->getBeneathRoot();
    if (relativeTo(root, path).empty()) return;
    try {
        const auto directory = manager.getDestination()->openHeldDirectory(ZyrdtrBeneathDirectory::parentOf(path));
        if (directory->remove(ZyrdtrBeneathDirectory::nameOf(path), true) == 0)
            _SEFOLogDebug(CLAZZ, 0, __LINE__, "delete_empty_dir_on_dir_exit deleted %s", safe(path).c_str());
    } catch (const sefo::_rt::SefoException& e) {
        _SEFOLogDebug(CLAZZ, 0, __LINE__, "%s", safe(e.getMessages()).c_str());
    }
}

void ZyrdtrDataChunkWriter::_checkNotThroughCreatedLink(const ZyrdtrFile& file) const {
    if (_createdLinks.empty()) return;
    const std::string relative = relativeTo(_manager().getDestination()->getBeneathRoot(), file.getPath());
    for (size_t slash = relative.find('/'); slash != std::string::npos; slash = relative.find('/', slash + 1)) {
        if (_createdLinks.count(relative.substr(0, slash)) != 0) {
            throw VuriException(CLAZZ, __LINE__, "The path goes through a symbolic link made for the peer.",
                                ZyrpReasonCodes::REASON_FILE_ACCESS_DENIED);
        }
    }
}

void ZyrdtrDataChunkWriter::_answerOperationDone(ZyrdtrFile& file, uint16_t reason, bool withAttributes) {
    ZyrdtrManager& manager = _manager();
    const uint32_t sequence = file.getSequence();
    // The notification may complete and let go of the file.
    const ZyrdtrFileRef held(&file);
    if (!withAttributes) {
        manager.notifyFileWriteFinished(&file, reason, nullptr, nullptr);
        _respondWriteFinished(sequence, reason, session::ZyrpSessionResponder_::ACK_SEQUENCE_UNKNOWN_, nullptr,
                              nullptr);
        return;
    }
    sefo::io::SefoFileAttributes attributes;
    session::VuriTransferFileAnalysisInfo analysisInfo;
    manager.notifyFileWriteFinished(&file, reason, &attributes, &analysisInfo);
    _respondWriteFinished(sequence, reason, session::ZyrpSessionResponder_::ACK_SEQUENCE_UNKNOWN_,
                          attributes.empty() ? nullptr : &attributes, analysisInfo.empty() ? nullptr : &analysisInfo);
}

void ZyrdtrDataChunkWriter::_answerOperationFailed(ZyrdtrFile& file, uint16_t reason) {
    const uint32_t sequence = file.getSequence();
    const ZyrdtrFileRef held(&file);
    _manager().notifyFileError(&file, reason, false);
    _respondWriteFinished(sequence, reason, session::ZyrpSessionResponder_::ACK_SEQUENCE_UNKNOWN_, nullptr, nullptr);
}

}  // namespace _zyr::driver::transfer::responder
