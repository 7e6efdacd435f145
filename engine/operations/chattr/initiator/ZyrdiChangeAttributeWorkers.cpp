#include "engine/operations/chattr/initiator/ZyrdiChangeAttributeWorkers.h"

#include <memory>

#include "engine/operations/VuriException.h"
#include "engine/operations/VuriOperationPaths.h"
#include "engine/operations/VuriSafeName.h"
#include "engine/operations/VuriWildcardsFilenameFilter.h"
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
    : VuriSignalledWorker(CLAZZ_, W::MODULE_FINDER_, manager.signal()), _manager(manager) {
    _setManager(&manager);
}

ZyrdiChangeAttributeFinder::~ZyrdiChangeAttributeFinder() {
    shutdown();
}

uint8_t ZyrdiChangeAttributeFinder::_step() {
    if (_manager.filesInFlight() >= ZyrdiChangeAttributeManager::FILES_IN_FLIGHT_) return STEP_WAIT_;
    if (!_matches.empty()) {
        _offer(_matches.front());
        _matches.pop_front();
        return STEP_PROGRESS_;
    }
    VuriOwningSideTarget target;
    bool finished = false;
    if (!_manager.targets().next(target, finished)) {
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
        _SEFOLogInfo(CLAZZ_, 0, __LINE__, "A path could not be resolved (%s).",
                     VuriSafeName::escape(target.specifier).c_str());
        _offer(found);
        return STEP_PROGRESS_;
    }
    // A last name with wildcards stands for the matching entries of its
    // own directory, each taken as if it had been named; none match, none
    // is reported.
    VuriWildcardsFilenameFilter filter;
    bool pattern = false;
    try {
        std::unique_ptr<_zyr::_rt::ZyrFile> file(_zyr::_rt::ZyrFile::createInstance(found.path));
        pattern = filter.loadWildcardsPattern(VuriOperationPaths::lastName(found.path), found.specifier, *file);
    } catch (const sefo::_rt::SefoIllegalArgumentException&) {
        // No valid pattern: the name as written.
    } catch (const sefo::_rt::SefoException&) {
        // The directory of a pattern cannot be listed: nothing matches.
        return STEP_PROGRESS_;
    }
    if (!pattern) {
        _offer(found);
        return STEP_PROGRESS_;
    }
    while (filter.hasNext()) {
        std::unique_ptr<_zyr::_rt::ZyrFile> match(filter.createNext());
        if (match == nullptr) break;
        _matches.push_back(Found{target.index, filter.getSpecifier(match->getName()), match->getPath()});
    }
    return STEP_PROGRESS_;
}

void ZyrdiChangeAttributeFinder::_offer(const Found& found) {
    auto file = std::make_unique<VuriChangeAttributeFile>(_manager.nextSequence(), found.index, found.specifier);
    file->path = found.path;
    file->_updateState(M::STATE_ACCEPTED_);
    VuriChangeAttributeFile* taken = file.release();
    _manager.putFile(taken);
    _manager.accepted().offer(taken);
}

ZyrdiChangeAttributeModifier::ZyrdiChangeAttributeModifier(ZyrdiChangeAttributeManager& manager,
                                                           VuriModuleState& finder)
    : VuriSignalledWorker(CLAZZ_, W::MODULE_MODIFIER_, manager.signal()), _manager(manager), _finder(finder) {
    _setManager(&manager);
}

ZyrdiChangeAttributeModifier::~ZyrdiChangeAttributeModifier() {
    shutdown();
}

uint16_t ZyrdiChangeAttributeModifier::_modify(VuriChangeAttributeFile& file) {
    // A measuring run touches nothing.
    if (_manager.isMeasuring()) return 0;
    if (file.path.empty()) return R::FILE_ERROR_;
    try {
        ZyrdiChangeAttributeModification(_manager, _manager.settings()).modify(file.path);
        return 0;
    } catch (const VuriException& e) {
        _SEFOLogInfo(CLAZZ_, 0, __LINE__, "%s", e.getMessages().c_str());
        return e.getReason() != 0 ? e.getReason() : R::FILE_ERROR_;
    } catch (const sefo::_rt::SefoSecurityException& e) {
        _SEFOLogInfo(CLAZZ_, 0, __LINE__, "%s", e.getMessages().c_str());
        return R::FILE_ACCESS_DENIED_;
    } catch (const sefo::_rt::SefoUnpermittedOperationException& e) {
        _SEFOLogInfo(CLAZZ_, 0, __LINE__, "%s", e.getMessages().c_str());
        return R::UNPERMITTED_OPERATION_;
    } catch (const sefo::_rt::SefoException& e) {
        _SEFOLogInfo(CLAZZ_, 0, __LINE__, "%s", e.getMessages().c_str());
        return R::FILE_ERROR_;
    }
}

uint8_t ZyrdiChangeAttributeModifier::_step() {
    VuriChangeAttributeFile* file = _manager.accepted().poll();
    if (file == nullptr) {
        if (!_finder.isFinished() || !_manager.accepted().empty()) return STEP_WAIT_;
        _manager.onModuleFinished(W::MODULE_MODIFIER_, VuriManager::MODULE_RESULT_FINISHED_, getState());
        return STEP_FINISHED_;
    }
    file->_updateState(M::STATE_PERFORMING_);
    _SEFOLogDebug(CLAZZ_, 0, __LINE__, "modify_attr ... %s", VuriSafeName::escape(file->path).c_str());
    const uint16_t reason = _modify(*file);
    if (reason != 0) {
        // Reported only, never answered.
        offerReport(_manager, *file, reason, CLAZZ_);
        _manager.finishFile(file, M::STATE_REJECTED_, reason);
        return STEP_PROGRESS_;
    }
    file->setModified(true);
    file->_updateState(M::STATE_PERFORMED_);
    _manager.performed().offer(file);
    return STEP_PROGRESS_;
}

}  // namespace _zyr::driver::chattr::initiator
