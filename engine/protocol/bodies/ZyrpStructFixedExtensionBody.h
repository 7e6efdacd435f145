#pragma once

#include <cstddef>
#include <cstdint>

#include "engine/protocol/bodies/ZyrpStructExtensionBody.h"

namespace _zyr::proto::msg::_struct::body {

// A body of one fixed layout: the head and a content block of a fixed size
// (no padding when the size is a multiple of 8 less the head). The kinds put
// their fields into the block and take them from it; writing, reading, the
// guard and the check of the announced length are done here.
class ZyrpStructFixedExtensionBody : public ZyrpStructExtensionBody {
public:
    uint16_t _mean_length() const override { return static_cast<uint16_t>(HEAD_BYTES_ + _size); }
    void s_send(filter::ZyrpMessageIOFilter* io) override;
    size_t s_recv(filter::ZyrpMessageIOFilter* io) override;

protected:
    // size content bytes (at most 56); policy says how a head that announces
    // more is taken.
    ZyrpStructFixedExtensionBody(const char* clazz, uint8_t size, FixedLength policy)
        : _clazz(clazz), _size(size), _policy(policy) {
        _set_mean_length(_mean_length());
    }

    virtual void _put_content(uint8_t* content) const = 0;
    virtual void _take_content(const uint8_t* content) = 0;
    // The body's debug line after writing (sent) or reading.
    virtual void _trace(bool sent) const = 0;

    const char* _clazz;

private:
    uint8_t _size;
    FixedLength _policy;
};

}  // namespace _zyr::proto::msg::_struct::body
