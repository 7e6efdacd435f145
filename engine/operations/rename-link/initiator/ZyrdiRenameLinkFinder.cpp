#include <memory>

#include "engine/operations/VuriException.h"
#include "engine/operations/files/VuriNameTooLong.h"
#include "engine/operations/rename-link/VuriRenameLinkPaths.h"
#include "engine/operations/rename-link/initiator/ZyrdiRenameLinkWorkers.h"
#include "engine/runtime/ZyrFile.h"
#include "sefo/_std/log.h"
#include "sefo/rt/SefoIllegalArgumentException.h"

namespace _zyr::driver::renamelink::initiator {

using P = VuriRenameLinkPaths;
using R = VuriRenameLinkReasons;
using B = VuriRenameLinkOptionBits;

ZyrdiRenameLinkFinder::ZyrdiRenameLinkFinder(ZyrdiRenameLinkManager& manager)
    : VuriSignalledWorker(CLAZZ_, VuriRenameLinkWire::MODULE_1_, manager.signal()), _manager(manager) {
    _setManager(&manager);
}

ZyrdiRenameLinkFinder::~ZyrdiRenameLinkFinder() {
    shutdown();
}

uint8_t ZyrdiRenameLinkFinder::_step() {
    if (_pending != nullptr) {
        if (!_manager.putFile(_pending.get())) return STEP_WAIT_;
        _manager.fileFound();
        // Told before the requester can take it.
        _manager.notifyFileWaiting(_pending.get());
        _manager.waiting().offer(_pending.release());
        return STEP_PROGRESS_;
    }
    if (_pattern) {
        std::string match;
        if (_filter.nextName(match)) {
            _pending.reset(
                _createFile(_filter.getSpecifier(match), P::join(_patternDirectory, match), _patternSource.index, 0));
            return STEP_PROGRESS_;
        }
        _filter._m_destruct();
        _pattern = false;
    }
    ZyrdiRenameLinkSource source;
    bool finished = false;
    if (!_manager.nextSource(source, finished)) {
        if (!finished) return STEP_WAIT_;
        _manager.onModuleFinished(VuriRenameLinkWire::MODULE_1_, VuriManager::MODULE_RESULT_FINISHED_, getState());
        return STEP_FINISHED_;
    }
    if (source.unresolved) {
        _pending.reset(_createFile(source.specifier, source.path, source.index, R::REASON_FILE_NOT_FOUND));
        return STEP_PROGRESS_;
    }
    const std::string name = P::lastName(source.path);
    if (!P::isRelative(source.path)) {
        try {
            _pattern = _filter.preparePattern(name, source.specifier);
        } catch (const sefo::_rt::SefoIllegalArgumentException&) {
            // A name that is no valid pattern (an unbalanced "[") fails
            // alone.
            _pending.reset(_createFile(source.specifier, source.path, source.index, R::REASON_FILE_NOT_FOUND));
            return STEP_PROGRESS_;
        }
    }
    if (_pattern) {
        // Only a folder the roots let be read is listed, from a descriptor
        // opened beneath its root: one outside them or through a link
        // leading out is the one refused file the pattern names, whatever
        // it holds, so that no name found there is told back or made here.
        const std::string directory = P::parent(source.path);
        const uint16_t refused = _refusalOfDirectory(directory);
        if (refused != 0 || !_filter.listBeneath(_manager, directory)) {
            _filter._m_destruct();
            _pattern = false;
            // A folder that cannot be listed: nothing matches.
            if (refused == 0) return STEP_PROGRESS_;
            _pending.reset(_createFile(source.specifier, source.path, source.index, refused));
            return STEP_PROGRESS_;
        }
        _patternSource = source;
        _patternDirectory = directory;
        return STEP_PROGRESS_;
    }
    _pending.reset(_createFile(source.specifier, source.path, source.index, 0));
    return STEP_PROGRESS_;
}

uint16_t ZyrdiRenameLinkFinder::_refusalOfDirectory(const std::string& path) {
    std::unique_ptr<_zyr::_rt::ZyrFile> file(_zyr::_rt::ZyrFile::createInstance(path));
    VuriManager::DOC_RJT_REASON reason = VuriDocumentRoot::DOC_RJT_NONE_;
    try {
        if (_manager.acquire(*file, VuriDocumentRoot::DOC_ACC_READ_, reason, false)) return 0;
    } catch (const VuriException&) {
        // Its place within the roots cannot be told: the listing fails.
        return 0;
    }
    return reason == VuriDocumentRoot::DOC_RJT_OUT_OF_ROOTS_ ? R::REASON_FILE_OUT_OF_DOC_ROOT
                                                             : R::REASON_FILE_ACCESS_DENIED;
}

uint16_t ZyrdiRenameLinkFinder::_checkRoots(const std::string& from, const std::string& to) {
    const auto refused = [&](const std::string& path, VuriManager::DOC_ACC_TYPE access) {
        std::unique_ptr<_zyr::_rt::ZyrFile> file(_zyr::_rt::ZyrFile::createInstance(path));
        VuriManager::DOC_RJT_REASON reason = VuriDocumentRoot::DOC_RJT_NONE_;
        return !_manager.acquire(*file, access, reason, false) && reason == VuriDocumentRoot::DOC_RJT_OUT_OF_ROOTS_;
    };
    try {
        if (refused(from, VuriDocumentRoot::DOC_ACC_READ_) || refused(to, VuriDocumentRoot::DOC_ACC_WRITE_))
            return R::REASON_FILE_OUT_OF_DOC_ROOT;
    } catch (const VuriException& e) {
        // A path whose place cannot be told (a loop of links, or a part
        // swapped while it was looked up) names no file to act on; one too
        // long to look up fails as the rename or link call itself would.
        _SEFOLogInfo(getTag(), 0, __LINE__, "%s", e.getMessages().c_str());
        if (!isNameTooLong(e)) return R::REASON_FILE_NOT_FOUND;
        return _manager.kind() == VuriRenameLinkKind::LINK ? R::REASON_CREATE_LINK_ERROR : R::RENAME_ERROR_;
    }
    return 0;
}

VuriRenameLinkFile* ZyrdiRenameLinkFinder::_createFile(const std::string& specifier, const std::string& path,
                                                       uint32_t index, uint16_t reason) {
    const bool link = _manager.kind() == VuriRenameLinkKind::LINK;
    const bool asDirectory = _manager.hasDestinationAsDirectory();
    const std::string target = P::targetOf(path, _manager.getDestinationInUse(), asDirectory);
    // What a symbolic link reaches: a relative target from the link's own
    // directory.
    const std::string reached = P::symlinkReached(path, target);
    if (reason == 0) reason = _checkRoots(reached, target);
    const bool exists = P::existsNotFollowing(target);
    const bool noFollow = asDirectory || (link && _manager.hasOption(B::NO_DEREFERENCE_));
    const bool isDirectory =
        exists && (noFollow ? P::isDirectoryNotFollowing(target) : P::isDirectoryFollowing(target));
    if (reason == 0 && isDirectory) reason = R::REASON_IS_DIR;

    VuriRenameLinkFileFacts facts;
    facts.sequence = _manager.nextSequence();
    facts.sourceIndex = index;
    facts.specifier = specifier;
    facts.asDirectory = !(link && P::isRelative(path)) && P::isDirectoryFollowing(reached);
    facts.destinationAsDirectory = asDirectory;
    facts.requireInteractivePermission = exists;
    facts.targetExists = exists;
    auto* file = new VuriRenameLinkFile(std::move(facts));
    file->sourcePath = path;
    file->targetPath = target;
    file->abortReason = reason;
    file->symbolic = _manager.isSymbolic();
    return file;
}

}  // namespace _zyr::driver::renamelink::initiator
