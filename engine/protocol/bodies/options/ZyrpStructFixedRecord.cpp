#include "engine/protocol/bodies/options/ZyrpStructFixedRecord.h"

#include <vector>

namespace _zyr::proto::msg::_struct::body {

void ZyrpStructFixedRecord::s_send(filter::ZyrpMessageIOFilter* io) {
    if (_done) return;
    std::vector<uint8_t> bytes(_size);
    _put(bytes.data());
    ZyrpStructFieldWriter(io).bytes(bytes.data(), bytes.size());
    _done = true;
    _trace(false);
}

size_t ZyrpStructFixedRecord::s_recv(filter::ZyrpMessageIOFilter* io, size_t limit) {
    if (_done) return 0;
    ZyrpStructFieldReader in(io, _size, limit, _clazz, __LINE__);
    _take(in.bytes(_size));
    _done = true;
    _trace(true);
    return _size;
}

}  // namespace _zyr::proto::msg::_struct::body
