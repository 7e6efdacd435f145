#pragma once

#include <cstdint>

#include "engine/protocol/bodies/datachunk/ZyrpStructOptionalBody.h"
#include "engine/protocol/bodies/operation/ZyrpStructAbortExtensionBody.h"

namespace _zyr::proto::msg::_struct::body {

// The abort body of a per-file request bundle, made by its setter.
class ZyrpStructAbortMember {
public:
    bool hasAbort() const { return _abort.has(); }
    void setAbortReason(uint16_t reason) { _abort.make(_abortClazz, __LINE__).setReason(reason); }
    uint16_t getAbortReason() const { return _abort.get(&ZyrpStructAbortExtensionBody::getReason); }
    void clearAbort() { _abort.clear(); }

protected:
    explicit ZyrpStructAbortMember(const char* clazz) : _abortClazz(clazz) {}
    ~ZyrpStructAbortMember() = default;

    ZyrpStructOptionalBody<ZyrpStructAbortExtensionBody> _abort;

private:
    const char* _abortClazz;
};

}  // namespace _zyr::proto::msg::_struct::body
