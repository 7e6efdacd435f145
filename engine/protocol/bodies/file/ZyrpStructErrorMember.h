#pragma once

#include <cstdint>

#include "engine/protocol/bodies/datachunk/ZyrpStructOptionalBody.h"
#include "engine/protocol/bodies/operation/ZyrpStructErrorExtensionBody.h"

namespace _zyr::proto::msg::_struct::body {

// The error body of a per-file answer bundle, made by its setter.
class ZyrpStructErrorMember {
public:
    bool hasError() const { return _error.has(); }
    void setError(uint16_t reason) { _error.make(_errorClazz, __LINE__).setReason(reason); }
    uint16_t getErrorReason() const { return _error.get(&ZyrpStructErrorExtensionBody::getReason); }
    void clearError() { _error.clear(); }

protected:
    explicit ZyrpStructErrorMember(const char* clazz) : _errorClazz(clazz) {}
    ~ZyrpStructErrorMember() = default;

    ZyrpStructOptionalBody<ZyrpStructErrorExtensionBody> _error;

private:
    const char* _errorClazz;
};

}  // namespace _zyr::proto::msg::_struct::body
