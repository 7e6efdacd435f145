#pragma once

#include <cstdint>

#include "engine/protocol/bodies/datachunk/ZyrpStructEmptyExtensionBody.h"

namespace _zyr::proto::msg::_struct::body {

// Code 74: the answer to one file's sync request; a longer body is read to
// its end.
class ZyrpStructFileSyncResponseExtensionBody : public ZyrpStructEmptyExtensionBody {
public:
    static constexpr uint8_t CODE_ = 74;

    ZyrpStructFileSyncResponseExtensionBody()
        : ZyrpStructEmptyExtensionBody("_zyr::proto::msg::_struct::body::ZyrpStructFileSyncResponseExtensionBody",
                                       FixedLength::SKIP_LONGER, "[%02x][%04x]...[PAD(%u)]") {}
};

}  // namespace _zyr::proto::msg::_struct::body
