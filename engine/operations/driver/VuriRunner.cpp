#include "engine/operations/driver/VuriRunner.h"

#include <chrono>
#include <new>
#include <string>
#include <thread>
#include <typeinfo>

#include "engine/operations/VuriException.h"
#include "engine/operations/driver/VuriManager.h"
#include "engine/operations/driver/VuriModuleState.h"
#include "engine/protocol/framing/ZyrpReasonCodes.h"
#include "engine/protocol/security/keys-and-certificates/ZyrsCaughtLog.h"
#include "engine/runtime/logging/ZyrLog.h"
#include "engine/runtime/ZyrpException.h"
#include "sefo/_std/log.h"
#include "sefo/rt/SefoIllegalStateException.h"

using _zyr::proto::msg::ZyrpReasonCodes;

namespace _zyr::driver {

namespace {
constexpr const char* CLAZZ = "_zyr::driver::VuriRunner";
}

VuriRunner::~VuriRunner() {
    _threadManager.teardown();
}

bool VuriRunner::hasAbort(const VuriManager* manager) {
    return manager != nullptr && (manager->getReason() != 0 || manager->getReasonAborting() != 0);
}

void VuriRunner::notifyRunning() {
    _running = true;
    _finished = false;
}

void VuriRunner::notifyFinished() {
    _running = false;
    _finished = true;
}

VuriManager& VuriRunner::_checkManager() const {
    if (_manager == nullptr) throw sefo::_rt::SefoIllegalStateException(CLAZZ, __LINE__);
    return *_manager;
}

void VuriRunner::_start(sefo::_rt::SefoRunnable* runnable, const char* name) {
    _threadManager.start(runnable, name);
}

// Aborts.

uint16_t VuriRunner::_reasonOf(const sefo::_rt::SefoException& e) {
    if (typeid(e) == typeid(VuriException)) {
        const auto& driverFailure = static_cast<const VuriException&>(e);
        if (driverFailure.getReason() != 0 && !driverFailure.isThrownByAnotherReason()) {
            return driverFailure.getReason();
        }
    } else if (typeid(e) == typeid(_zyr::proto::ZyrpException)) {
        const auto& protocolFailure = static_cast<const _zyr::proto::ZyrpException&>(e);
        if (protocolFailure.getReason() != 0) return protocolFailure.getReason();
    }
    return ZyrpReasonCodes::REASON_INTERNAL_ERROR;
}

bool VuriRunner::_handleAbort(const sefo::_rt::SefoException& e) {
    return _checkManager().abort(_reasonOf(e));
}

bool VuriRunner::_handleAbort(uint16_t reason) {
    return _checkManager().abort(reason);
}

bool VuriRunner::_handleAbortNoExceptionThrown(const sefo::_rt::SefoException& e) noexcept {
    try {
        return _handleAbort(e);
    } catch (const sefo::_rt::SefoException& failure) {
        _zyr::security::logCaught(CLAZZ, __LINE__, "%s", failure);
    } catch (...) {
        _SEFOLogUnexpected(CLAZZ, 0, __LINE__, "Unexpected something as exception was caught.");
    }
    return false;
}

bool VuriRunner::_handleAbortNoExceptionThrown(uint16_t reason) noexcept {
    try {
        return _handleAbort(reason);
    } catch (const sefo::_rt::SefoException& failure) {
        _zyr::security::logCaught(CLAZZ, __LINE__, "%s", failure);
    } catch (...) {
        _SEFOLogUnexpected(CLAZZ, 0, __LINE__, "Unexpected something as exception was caught.");
    }
    return false;
}

// The step loop.

void VuriRunner::_pause(uint32_t microseconds) {
    std::this_thread::sleep_for(std::chrono::microseconds(microseconds));
}

void VuriRunner::_actAsUser(_zyr::util::ZyruFileSystemIdentity::Scope& scope) noexcept {
    try {
        if (_manager != nullptr) _manager->actAsUser(scope);
    } catch (const sefo::_rt::SefoException& e) {
        _handleAbortNoExceptionThrown(e);
    }
}

void VuriRunner::_runLoop(const char* tag) {
    _SEFOLogDebug(tag, 0, __LINE__, "run ...");
    notifyRunning();
    _zyr::util::ZyruFileSystemIdentity::Scope asUser;
    _actAsUser(asUser);
    Pacer pacer;
    try {
        while (!isStop()) {
            // Noted before the step looks, so that a ring during the step
            // ends the wait after it at once.
            const uint64_t seen = _arrivals != nullptr ? _arrivals->count() : 0;
            _rungOnly = false;
            _waited = false;
            const uint8_t result = perform();
            if (result >= STEP_FINISHED_) break;
            const uint32_t pause = pacer.next(result);
            if (pause == 0 || _waited) continue;
            _onSleepStarted();
            if (_rungOnly && _arrivals != nullptr && pause > FIRST_PAUSE_) {
                _arrivals->waitAfter(seen, ARRIVAL_BOUND_);
            } else {
                _pause(pause);
            }
            _onSleepEnded();
        }
    } catch (const sefo::_rt::SefoException& e) {
        // Told without a text built for it: where memory has run out, the
        // text's allocation threw again, out of the thread, and ended the
        // process (the log line names the tag already).
        if (_handleAbortNoExceptionThrown(e)) {
            _zyr::security::logCaught(tag, __LINE__, "%s", e);
        } else if (!_hasAbort()) {
            _SEFOLogWarn(tag, 0, __LINE__,
                         "Performing abort was not applied, but evaluation of being aborted is no : %s, %s", tag,
                         e.what());
        }
    } catch (const std::exception& e) {
        _SEFOLogUnexpected(tag, 0, __LINE__, "Unexpected std::exception was caught.%s", e.what());
        _handleAbortNoExceptionThrown(ZyrpReasonCodes::REASON_INTERNAL_ERROR);
    } catch (...) {
        _SEFOLogUnexpected(tag, 0, __LINE__, "Unexpected something as exception was caught.");
        _handleAbortNoExceptionThrown(ZyrpReasonCodes::REASON_INTERNAL_ERROR);
    }
    _onLoopEnded();
    notifyFinished();
    _SEFOLogDebug(tag, 0, __LINE__, "run done.");
}

void VuriRunner::_startAs(const char* tag) {
    try {
        _start(this, (std::string(tag) + "_thread").c_str());
    } catch (const sefo::_rt::SefoException& e) {
        _zyr::security::logCaught(tag, __LINE__, "%s", e);
        _handleAbortNoExceptionThrown(ZyrpReasonCodes::REASON_SETUP_FAILURE);
        notifyFinished();
    } catch (const std::bad_alloc&) {
        // The thread's name could not be had: the worker fails as one whose
        // thread could not be.
        _handleAbortNoExceptionThrown(ZyrpReasonCodes::REASON_SETUP_FAILURE);
        notifyFinished();
    }
}

uint8_t VuriRunner::_beforeStep(VuriModuleState& state) {
    VuriManager& manager = _checkManager();
    if (!manager.isLoaded()) return STEP_NOT_LOADED_;
    if (state.isWaiting()) state.notifyState(VuriModuleState::MODULE_STATE_PERFORMING_);
    if (_hasAbort()) return STEP_ABORTED_;
    if (state.isPaused()) return STEP_WAIT_;
    return STEP_PROGRESS_;
}

void VuriRunner::_reportAborted(uint8_t moduleNumber, VuriModuleState& state) {
    _checkManager().onModuleFinished(moduleNumber, STEP_ABORTED_, state);
}

void VuriRunner::_onSecurityFailure(const char* tag, const char* securityMessage, const sefo::_rt::SefoException& e) {
    if (_handleAbortNoExceptionThrown(ZyrpReasonCodes::REASON_FILE_ACCESS_DENIED)) {
        if (securityMessage != nullptr)
            _SEFOLogInfo(tag, 0, __LINE__, "%s (%s).", securityMessage, e.what());
        else
            _SEFOLogInfo(tag, 0, __LINE__, "%s", e.what());
    }
}

}  // namespace _zyr::driver
