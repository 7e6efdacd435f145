#pragma once

#include <cstddef>
#include <cstdint>

#include "engine/protocol/bodies/datachunk/ZyrpStructFileIndicatorExtensionBody.h"
#include "engine/protocol/bodies/datachunk/ZyrpStructOptionalBody.h"
#include "engine/protocol/bodies/datachunk/ZyrpStructOrderedBundle.h"
#include "engine/protocol/bodies/file/ZyrpStructErrorMember.h"
#include "engine/protocol/bodies/file/ZyrpStructFileSyncResponseExtensionBody.h"

namespace _zyr::proto::msg::_struct::body {

// One file's answer in a multiple FILE SYNC RESPONSE: the file indicator
// (68), the file sync response (74) and, when set, an error (127).
class ZyrpStructFileSyncResponseExtensionBundle : public ZyrpStructOrderedBundle, public ZyrpStructErrorMember {
public:
    static constexpr uint8_t CODE_ = ZyrpStructFileIndicatorExtensionBody::CODE_;

    ZyrpStructFileSyncResponseExtensionBundle();

    void setSequence(uint32_t sequence) { _fileIndicator.setSequence(sequence); }
    uint32_t getSequence() const { return _fileIndicator.getSequence(); }

    // The file indicator must name 74 next (ZyrpStructException); of
    // repeated errors the last is kept. The count read.
    size_t s_recv(filter::ZyrpMessageIOFilter* io);

private:
    void _members(Members& out) override;

    ZyrpStructFileIndicatorExtensionBody _fileIndicator;
    ZyrpStructFileSyncResponseExtensionBody _response;
};

}  // namespace _zyr::proto::msg::_struct::body
