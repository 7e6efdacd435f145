#pragma once

#include <cstddef>
#include <cstdint>

#include "engine/protocol/bodies/ZyrpStructExtensionBody.h"

namespace _zyr::proto::msg::_struct::body {

// What the chosen cipher, compressor and digest bodies share: always 8
// bytes, the head and four content bytes. A received head that announces
// more is read to its end and the surplus dropped; one that announces less
// is refused.
class ZyrpStructNegotiationResponseExtensionBody : public ZyrpStructExtensionBody {
public:
    static constexpr uint16_t MEAN_LEN_ = 8;
    static constexpr uint16_t BODY_LEN_ = 8;
    static constexpr size_t CONTENT_BYTES_ = 4;

    uint16_t _mean_length() const override { return MEAN_LEN_; }
    void s_send(filter::ZyrpMessageIOFilter* io) override;
    size_t s_recv(filter::ZyrpMessageIOFilter* io) override;

protected:
    explicit ZyrpStructNegotiationResponseExtensionBody(const char* clazz) : _clazz(clazz) {
        _set_mean_length(MEAN_LEN_);
    }
    // The four content bytes, in wire order.
    virtual void _put_content(uint8_t* content) const = 0;
    virtual void _take_content(const uint8_t* content) = 0;
    // The debug line after writing and after reading; none by default.
    virtual void _trace(bool) const {}

private:
    const char* _clazz;
};

}  // namespace _zyr::proto::msg::_struct::body
