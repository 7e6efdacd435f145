#pragma once

#include <cstddef>
#include <cstdint>

#include "engine/protocol/bodies/ZyrpStructFields.h"

namespace _zyr::proto::msg::_struct::body {

// What the records of a fixed size without a head of their own share: the
// size, one write and one read of it (each done once), and a trace line
// after each.
class ZyrpStructFixedRecord {
public:
    virtual ~ZyrpStructFixedRecord() = default;

    uint32_t _length() const { return static_cast<uint32_t>(_size); }
    uint32_t _mean_length() const { return _length(); }
    void _fix2send() {}
    void _validate4recv() {}
    void s_send(filter::ZyrpMessageIOFilter* io);
    // More than limit bytes is ZyrpStructException before anything is read.
    size_t s_recv(filter::ZyrpMessageIOFilter* io, size_t limit);

protected:
    ZyrpStructFixedRecord(const char* clazz, size_t size) : _clazz(clazz), _size(size) {}
    // The record's bytes in wire order; reserved bytes stay zero.
    virtual void _put(uint8_t* bytes) const = 0;
    virtual void _take(const uint8_t* bytes) = 0;
    virtual void _trace(bool received) const = 0;

    const char* _clazz;

private:
    size_t _size;
    bool _done = false;
};

}  // namespace _zyr::proto::msg::_struct::body
