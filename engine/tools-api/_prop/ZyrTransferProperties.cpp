#include "engine/tools-api/_prop/ZyrTransferProperties.h"

#include "sefo/rt/SefoIllegalArgumentException.h"

namespace zyr::_prop {

namespace {

void refuseUnless(bool fits, int32_t line) {
    if (!fits) throw sefo::_rt::SefoIllegalArgumentException(ZyrTransferProperties::CLAZZ_, line);
}

}  // namespace

const std::string& ZyrTransferProperties::getSource(uint64_t index) const {
    refuseUnless(index < _sources.size(), __LINE__);
    return _sources[index];
}

void ZyrTransferProperties::setCopyMode(int32_t value) {
    refuseUnless(value >= 1 && value <= 5, __LINE__);
    _copyMode = value;
}

void ZyrTransferProperties::setOverwriteMode(int32_t value) {
    refuseUnless(value >= 11 && value <= 15, __LINE__);
    _overwriteMode = value;
}

void ZyrTransferProperties::setFailAction(int32_t value) {
    refuseUnless(value == 21 || value == 22, __LINE__);
    _failAction = value;
}

void ZyrTransferProperties::setResuming(bool resuming, const std::string& infoPath, bool integrityCheckOnResume) {
    refuseUnless(!(integrityCheckOnResume && _syncExRsyncCompatible), __LINE__);
    _resuming = resuming;
    _resumingInfoPath = infoPath;
    _integrityCheckOnResume = integrityCheckOnResume;
}

void ZyrTransferProperties::setSyncExRsyncCompatible(bool value) {
    refuseUnless(!(value && _integrityCheckOnResume), __LINE__);
    _syncExRsyncCompatible = value;
    if (value) _syncEx = true;
}

void ZyrTransferProperties::setFileIOExtensionPreAllocation(int32_t value) {
    refuseUnless(value >= 0 && value <= 2, __LINE__);
    _fileIOExtensionPreAllocation = value;
}

}  // namespace zyr::_prop
