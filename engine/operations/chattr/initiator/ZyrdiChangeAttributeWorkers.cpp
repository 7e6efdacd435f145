/*
 * Runs the first two stages of a change-attributes as workers that advance by small steps. The
 * finder takes targets from the manager, expands a wildcard name over several steps and puts file
 * records into the accepted queue; the modifier polls that queue, applies the settings and passes
 * changed files to the performed queue, while failed ones are reported and finished at once. A
 * step returns whether it progressed, must wait or is finished. The modifier finishes only after
 * the finder has finished and the accepted queue is empty.
 */
#include "engine/operations/chattr/initiator/ZyrdiChangeAttributeWorkers.h"

#include <memory>

#include "engine/operations/document-roots/VuriDocumentRoot.h"
#include "engine/operations/VuriException.h"
#include "engine/operations/files/VuriOperationPaths.h"
#include "engine/operations/files/VuriSafeName.h"
#include "engine/protocol/security/keys-and-certificates/ZyrsCaughtLog.h"
#include "engine/runtime/ZyrFile.h"
#include "sefo/_std/log.h"
#include "sefo/rt/SefoIllegalArgumentException.h"
#include "sefo/rt/SefoSecurityException.h"
#include "sefo/rt/SefoUnpermittedOperationException.h"

namespace _zyr::driver::chattr::initiator {

using R = VuriChangeAttributeReasons;
using W = VuriChangeAttributeWire;
using M = VuriFileOperationManager;

ZyrdiChangeAttributeFinder::ZyrdiChangeAttributeFinder(ZyrdiChangeAttributeManager& manager)
    : VuriSignalledWorker(CLAZZ_, W::MODULE_FINDER_, manager.signal(), BOUND_, nullptr), _manager(manager) {
    _setManager(&manager);
}

ZyrdiChangeAttributeFinder::~ZyrdiChangeAttributeFinder() {
    // Called here and not left to the base class: _step and the members it uses belong to this
    // class and are gone once the base destructor runs.
    shutdown();
}

uint8_t ZyrdiChangeAttributeFinder::_step() {
    // Bounds the records in flight even when one pattern matches a huge directory. The listing
    // state is untouched, so a later step goes on with the next name.
    if (_manager.filesInFlight() >= ZyrdiChangeAttributeManager::FILES_IN_FLIGHT_) return STEP_WAIT_;
    if (_listing) {
        std::string name;
        if (!_filter.nextName(name)) {
            // Clearing the flag lets the next step take a new target; until then a listing has
            // precedence over the targets.
            _listing = false;
            _filter._m_destruct();
            return STEP_PROGRESS_;
        }
        VuriChangeAttributeFile& file =
            _offer(Found{_listingIndex, _filter.getSpecifier(name), VuriOperationPaths::join(_listingDirectory, name)});
        // Filled in before the queue gets the record, because the modifier may take it at once and
        // reads these fields to demand the same directory that was listed.
        file.listed = true;
        file.listedDevice = _listed.st_dev;
        file.listedInode = _listed.st_ino;
        _manager.accepted().offer(&file);
        return STEP_PROGRESS_;
    }
    VuriOwningSideTarget target;
    bool finished = false;
    if (!_manager.targets().next(target, finished)) {
        // No target at the moment, but more may still come; only finished ends the module.
        if (!finished) return STEP_WAIT_;
        _manager.onModuleFinished(W::MODULE_FINDER_, VuriManager::MODULE_RESULT_FINISHED_, getState());
        return STEP_FINISHED_;
    }
    Found found{target.index, target.specifier, {}};
    try {
        found.path =
            VuriOperationPaths::absolute(target.specifier, _manager.getHomeDirectory(), _manager.getCurrentDirectory());
    } catch (const VuriException&) {
        // Left empty: the modifier reports it as failed.
        _manager.accepted().offer(&_offer(found));
        return STEP_PROGRESS_;
    }
    // A last name with wildcards stands for the matching entries of its
    // own directory, each taken as if it had been named; none match, none
    // is reported. A directory the roots refuse is not listed: the pattern
    // is one refused file.
    bool pattern = false;
    try {
        pattern = _filter.preparePattern(VuriOperationPaths::lastName(found.path), found.specifier);
    } catch (const sefo::_rt::SefoIllegalArgumentException&) {
        // No valid pattern: the name as written.
    }
    if (!pattern) {
        _manager.accepted().offer(&_offer(found));
        return STEP_PROGRESS_;
    }
    const std::string directory = VuriOperationPaths::parent(found.path);
    // The reason travels in the record: the modifier returns it before any change is tried, so the
    // refusal is reported like other failed files.
    found.abortReason = _refusalOfDirectory(directory);
    if (found.abortReason != 0) {
        _filter._m_destruct();
        _manager.accepted().offer(&_offer(found));
        return STEP_PROGRESS_;
    }
    // The directory of a pattern cannot be listed: nothing matches.
    if (!_filter.listBeneath(_manager, directory) || ::fstat(_filter.directoryDescriptor(), &_listed) != 0) {
        _filter._m_destruct();
        return STEP_PROGRESS_;
    }
    _listing = true;
    _listingIndex = target.index;
    _listingDirectory = directory;
    return STEP_PROGRESS_;
}

uint16_t ZyrdiChangeAttributeFinder::_refusalOfDirectory(const std::string& path) {
    std::unique_ptr<_zyr::_rt::ZyrFile> file(_zyr::_rt::ZyrFile::createInstance(path));
    VuriManager::DOC_RJT_REASON refusal = VuriDocumentRoot::DOC_RJT_NONE_;
    // Asks for write access, as the entries are to be changed. A refusal other than out of roots
    // is given as access denied.
    if (_manager.acquire(*file, VuriDocumentRoot::DOC_ACC_WRITE_, refusal, false)) return 0;
    return refusal == VuriDocumentRoot::DOC_RJT_OUT_OF_ROOTS_ ? R::REASON_FILE_OUT_OF_DOC_ROOT
                                                              : R::REASON_FILE_ACCESS_DENIED;
}

VuriChangeAttributeFile& ZyrdiChangeAttributeFinder::_offer(const Found& found) {
    auto file = std::make_unique<VuriChangeAttributeFile>(_manager.nextSequence(), found.index, found.specifier);
    file->path = found.path;
    file->abortReason = found.abortReason;
    // Local ownership ends here, after the fields are set; from now on the record is handed around
    // as a plain pointer.
    VuriChangeAttributeFile* taken = file.release();
    _manager.putFile(taken);
    // Told before the modifier can take it.
    _manager.notifyFileAccepted(taken);
    return *taken;
}

ZyrdiChangeAttributeModifier::ZyrdiChangeAttributeModifier(ZyrdiChangeAttributeManager& manager,
                                                           VuriModuleState& finder)
    : VuriSignalledWorker(CLAZZ_, W::MODULE_MODIFIER_, manager.signal(), BOUND_, nullptr),
      _manager(manager),
      _finder(finder) {
    _setManager(&manager);
}

ZyrdiChangeAttributeModifier::~ZyrdiChangeAttributeModifier() {
    shutdown();
}

uint16_t ZyrdiChangeAttributeModifier::_modify(VuriChangeAttributeFile& file) {
    // Comes before the measuring test, so a pattern refused by the finder is rejected in a
    // measuring run too.
    if (file.abortReason != 0) return file.abortReason;
    // A measuring run touches nothing.
    if (_manager.isMeasuring()) return 0;
    if (file.path.empty()) return R::FILE_ERROR_;
    const uint16_t reason = _change(file);
    if (reason == 0 || reason == R::REASON_FILE_OUT_OF_DOC_ROOT) return reason;
    // A path whose folder could not be resolved (a file or nothing on the
    // way, a name too long) fails before the roots look at it: outside them
    // its own reason would tell a file from a folder from nothing, so there
    // it is the roots' refusal alike.
    const std::unique_ptr<_zyr::_rt::ZyrFile> named(_zyr::_rt::ZyrFile::createInstance(file.path));
    return _manager.reasonWithinRoots(*named, reason);
}

uint16_t ZyrdiChangeAttributeModifier::_change(VuriChangeAttributeFile& file) {
    try {
        // Built anew for each file, so the directories visited and the expected directory of one
        // operand never affect the next.
        ZyrdiChangeAttributeModification modification(_manager, _manager.settings());
        if (file.listed) modification.expectDirectory(file.listedDevice, file.listedInode);
        modification.modify(file.path);
        return 0;
    } catch (const VuriException& e) {
        _zyr::security::logCaught(CLAZZ_, __LINE__, "%s", e);
        // A reason of 0 would read as success to the callers, so an exception without a reason
        // becomes FILE_ERROR_.
        return e.getReason() != 0 ? e.getReason() : R::FILE_ERROR_;
    } catch (const sefo::_rt::SefoSecurityException& e) {
        _zyr::security::logCaught(CLAZZ_, __LINE__, "%s", e);
        return R::REASON_FILE_ACCESS_DENIED;
    } catch (const sefo::_rt::SefoUnpermittedOperationException& e) {
        _zyr::security::logCaught(CLAZZ_, __LINE__, "%s", e);
        return R::REASON_OPERATION_NOT_PERMITTED;
    } catch (const sefo::_rt::SefoException& e) {
        _zyr::security::logCaught(CLAZZ_, __LINE__, "%s", e);
        return R::FILE_ERROR_;
    }
}

uint8_t ZyrdiChangeAttributeModifier::_step() {
    VuriChangeAttributeFile* file = _manager.accepted().poll();
    if (file == nullptr) {
        // The queue is looked at again after the finder is seen finished: a record offered between
        // the failed poll and that test would otherwise be left behind.
        if (!_finder.isFinished() || !_manager.accepted().empty()) return STEP_WAIT_;
        _manager.onModuleFinished(W::MODULE_MODIFIER_, VuriManager::MODULE_RESULT_FINISHED_, getState());
        return STEP_FINISHED_;
    }
    _manager.notifyFileModifying(file);
    _SEFOLogDebug(CLAZZ_, 0, __LINE__, "modify_attr ... %s", VuriSafeName::escape(file->path).c_str());
    const uint16_t reason = _modify(*file);
    if (reason != 0) {
        // Reported only, never answered.
        offerReport(_manager, *file, reason, CLAZZ_);
        _manager.finishFile(file, M::STATE_REJECTED_, reason);
        return STEP_PROGRESS_;
    }
    _SEFOLogDebug(CLAZZ_, 0, __LINE__, "modify_attr done (%d).", 1);
    file->setModified(true);
    _manager.notifyFileModified(file);
    // The flag and the notification precede this call, because the requester may take the record
    // as soon as it is queued; it is not touched afterwards.
    _manager.performed().offer(file);
    return STEP_PROGRESS_;
}

}  // namespace _zyr::driver::chattr::initiator
