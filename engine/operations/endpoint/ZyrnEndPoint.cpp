#include "engine/operations/endpoint/ZyrnEndPoint.h"

#include "sefo/_std/log.h"
#include "sefo/rt/SefoIllegalStateException.h"

namespace _zyr::node {

namespace {
constexpr const char* CLAZZ = "_zyr::node::ZyrnEndPoint";
}

ZyrnEndPoint::~ZyrnEndPoint() = default;

void ZyrnEndPoint::_onPostOperationPerformed(const std::string& user, const std::string& home, const std::string& pwd) {
    _operationPerformed = true;
    _generateApplicationStatistics(false);
    if (_recordAppStatOnFlushTransportStatistics()) _recordApplicationStatistics();
    _callback(user, home, pwd);
}

// Service registration.

bool ZyrnEndPoint::servReg_tryLockEx() {
    std::lock_guard<std::mutex> guard(_registrationLock);
    if (_sharedRegistrations != 0) return false;
    if (_exclusiveRegistration) throw sefo::_rt::SefoIllegalStateException(CLAZZ, __LINE__);
    _exclusiveRegistration = true;
    _SEFOLogDebug(CLAZZ, 0, __LINE__, "servreg_trylock_ex done.");
    return true;
}

void ZyrnEndPoint::servReg_unlockEx() {
    std::lock_guard<std::mutex> guard(_registrationLock);
    if (_sharedRegistrations != 0 || !_exclusiveRegistration) {
        throw sefo::_rt::SefoIllegalStateException(CLAZZ, __LINE__);
    }
    _exclusiveRegistration = false;
    _SEFOLogDebug(CLAZZ, 0, __LINE__, "servreg_unlock_ex done.");
}

bool ZyrnEndPoint::servReg_tryLockShared() {
    std::lock_guard<std::mutex> guard(_registrationLock);
    if (_exclusiveRegistration) return false;
    ++_sharedRegistrations;
    _SEFOLogDebug(CLAZZ, 0, __LINE__, "servreg_trylock_shared done (%u).", _sharedRegistrations);
    return true;
}

void ZyrnEndPoint::servReg_unlockShared() {
    std::lock_guard<std::mutex> guard(_registrationLock);
    if (_sharedRegistrations == 0) throw sefo::_rt::SefoIllegalStateException(CLAZZ, __LINE__);
    --_sharedRegistrations;
    _SEFOLogDebug(CLAZZ, 0, __LINE__, "servreg_unlock_shared done (%u).", _sharedRegistrations);
}

}  // namespace _zyr::node
