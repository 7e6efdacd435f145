/*
 * Updates the state and reason of a file in flight and strips a leading "./" from paths. None of
 * the functions here takes the lock.
 */
#include "engine/operations/files/VuriOperationFile.h"

#include "sefo/rt/SefoIllegalArgumentException.h"
#include "sefo/rt/SefoRuntimeException.h"

namespace _zyr::driver {

namespace {
constexpr const char* kClazz = "_zyr::driver::VuriOperationFile";
}

VuriOperationFile::~VuriOperationFile() {
    _destruct();
}

VuriOperationFile* VuriOperationFile::createClone() const {
    throw sefo::_rt::SefoRuntimeException(kClazz, __LINE__, "An operation file cannot be cloned.");
}

void VuriOperationFile::_updateState(uint8_t state, uint8_t* previous) {
    if (previous != nullptr) {
        *previous = _state;
    }
    _state = state;
}

void VuriOperationFile::_updateState(uint8_t state, uint16_t reason, uint8_t* previous) {
    // Goes through the virtual form without a reason, so an override of that one sees this change
    // too.
    _updateState(state, previous);
    _reason = reason;
}

std::string VuriOperationFile::normalizePrefixedPathSeparator(const std::string& path) {
    // Only one prefix goes: "././a" gives "./a", while "." and "../a" come back unchanged.
    if (path.size() < 2 || path[0] != '.' || path[1] != '/') {
        return path;
    }
    std::string result = path.substr(2);
    if (result.empty()) {
        throw sefo::_rt::SefoIllegalArgumentException(kClazz, __LINE__, "The given path is only \"./\".");
    }
    return result;
}

}  // namespace _zyr::driver
