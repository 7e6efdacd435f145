#pragma once

#include <cstdint>

namespace _zyr::proto::msg {
class ZyrpNopMessage;
}

namespace _zyr::proto {

// A sender that keeps its several connections alive itself: given the idle
// time of its transport in seconds, the keep-alive NOP to send now or null.
class ZyrpKeepAliveSender {
public:
    ZyrpKeepAliveSender() = default;
    ZyrpKeepAliveSender(const ZyrpKeepAliveSender&) = delete;
    ZyrpKeepAliveSender& operator=(const ZyrpKeepAliveSender&) = delete;
    virtual ~ZyrpKeepAliveSender() = default;

    virtual msg::ZyrpNopMessage* transportIdling(uint32_t idle) = 0;
};

}  // namespace _zyr::proto
