#include "engine/protocol/framing/filters/ZyrpMessageMemoryFilter.h"

#include <algorithm>
#include <cstring>

namespace _zyr::proto::msg::filter {

void ZyrpMessageMemoryFilter::s_send(const void* data, size_t length) {
    const auto* p = static_cast<const uint8_t*>(data);
    _bytes.insert(_bytes.end(), p, p + length);
}

size_t ZyrpMessageMemoryFilter::s_recv(void* data, size_t length) {
    const size_t n = std::min(length, _bytes.size() - _read);
    if (n != 0) std::memcpy(data, _bytes.data() + _read, n);
    _read += n;
    return n;
}

}  // namespace _zyr::proto::msg::filter
