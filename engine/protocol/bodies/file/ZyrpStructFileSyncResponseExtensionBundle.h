#pragma once

#include <cstddef>
#include <cstdint>

#include "engine/protocol/bodies/datachunk/ZyrpStructFileIndicatorExtensionBody.h"
#include "engine/protocol/bodies/datachunk/ZyrpStructOptionalBody.h"
#include "engine/protocol/bodies/datachunk/ZyrpStructOrderedBundle.h"
#include "engine/protocol/bodies/file/ZyrpStructFileSyncResponseExtensionBody.h"
#include "engine/protocol/bodies/operation/ZyrpStructErrorExtensionBody.h"

namespace _zyr::proto::msg::_struct::body {

// One file's answer in a multiple FILE SYNC RESPONSE: the file indicator
// (68), the file sync response (74) and, when set, an error (127).
class ZyrpStructFileSyncResponseExtensionBundle : public ZyrpStructOrderedBundle {
public:
    static constexpr uint8_t CODE_ = ZyrpStructFileIndicatorExtensionBody::CODE_;

    ZyrpStructFileSyncResponseExtensionBundle();

    void setSequence(uint32_t sequence) { _fileIndicator.setSequence(sequence); }
    uint32_t getSequence() const { return _fileIndicator.getSequence(); }

    bool hasError() const { return _error.has(); }
    void setError(uint16_t reason) { _error.make(_clazz, __LINE__).setReason(reason); }
    uint16_t getErrorReason() const { return _error.get(&ZyrpStructErrorExtensionBody::getReason); }
    void clearError() { _error.clear(); }

    // The file indicator must name 74 next (ZyrpStructException); of
    // repeated errors the last is kept. The count read.
    size_t s_recv(filter::ZyrpMessageIOFilter* io);

private:
    void _members(Members& out) override;

    ZyrpStructFileIndicatorExtensionBody _fileIndicator;
    ZyrpStructFileSyncResponseExtensionBody _response;
    ZyrpStructOptionalBody<ZyrpStructErrorExtensionBody> _error;
};

}  // namespace _zyr::proto::msg::_struct::body
