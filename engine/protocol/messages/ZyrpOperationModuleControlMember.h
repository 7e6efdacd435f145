#pragma once

#include <cstdint>
#include <memory>

#include "engine/protocol/bodies/operation/ZyrpStructOperationModuleControlExtensionBody.h"
#include "engine/protocol/framing/ZyrpCreate.h"

namespace _zyr::proto::msg {

// The operation module control body (code 27) of REQUEST and RESPONSE; its
// setters and clearFlags make it on first use.
class ZyrpOperationModuleControlMember {
public:
    using ModuleControl = _struct::body::ZyrpStructOperationModuleControlExtensionBody;

    bool hasOperationModuleControl() const { return _moduleControl != nullptr; }
    bool hasOperationModuleControlFlags(uint8_t f) const { return _moduleControl && _moduleControl->hasFlags(f); }
    void setOperationModuleControlFlags(uint8_t f) { _body().setFlags(f); }
    void clearOperationModuleControlFlags(uint8_t f) { _body().clearFlags(f); }
    void setOperationModuleControlModuleNumber(uint8_t n) { _body().setModuleNumber(n); }
    uint8_t getOperationModuleControlModuleNumber() const {
        return _moduleControl ? _moduleControl->getModuleNumber() : 0;
    }
    void setOperationModuleControlResponseCode(uint16_t c) { _body().setResponseCode(c); }
    uint16_t getOperationModuleControlResponseCode() const {
        return _moduleControl ? _moduleControl->getResponseCode() : 0;
    }
    void clearOperationModuleControl() { _moduleControl.reset(); }

protected:
    explicit ZyrpOperationModuleControlMember(const char* clazz) : _clazz(clazz) {}

    std::unique_ptr<ModuleControl> _moduleControl;

private:
    ModuleControl& _body() { return ensureOwned(_moduleControl, _clazz, __LINE__); }

    const char* _clazz;
};

}  // namespace _zyr::proto::msg
