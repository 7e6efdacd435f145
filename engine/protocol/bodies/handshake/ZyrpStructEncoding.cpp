#include "engine/protocol/bodies/handshake/ZyrpStructEncoding.h"

#include <algorithm>
#include <iterator>
#include <string>

#include "engine/protocol/bodies/ZyrpStructFields.h"
#include "engine/protocol/framing/structs/ZyrpStructException.h"
#include "sefo/_std/log.h"

namespace _zyr::proto::msg::_struct::body {

namespace {
constexpr const char* CLAZZ = "_zyr::proto::msg::_struct::body::ZyrpStructEncoding";
}

bool ZyrpStructEncoding::supportedEncoding(uint16_t id) {
    return std::find(std::begin(SUPPORTED_), std::end(SUPPORTED_), id) != std::end(SUPPORTED_);
}

uint16_t ZyrpStructEncoding::addEncoding(uint16_t id) {
    _ids.push_back(id);
    return getNumberOfEncodings();
}

uint16_t ZyrpStructEncoding::getEncoding(uint16_t index) const {
    if (index >= _ids.size()) {
        throw ZyrpStructException(
            CLAZZ, __LINE__,
            std::string("The given index for finding an encoding is over the number of encodings saved."));
    }
    return _ids[index];
}

uint32_t ZyrpStructEncoding::_length() const {
    const uint32_t a = 2 + 2 * static_cast<uint32_t>(_ids.size());
    return a + 4 - (a & 2);
}

void ZyrpStructEncoding::s_send(filter::ZyrpMessageIOFilter* io) {
    if (_netio != 0) return;
    ZyrpStructFieldWriter out(io);
    out.u16(getNumberOfEncodings());
    for (uint16_t id : _ids) out.u16(id);
    _netio = static_cast<uint16_t>(out.count());
    _SEFOVLogDebug(CLAZZ, 0, __LINE__, "[%04x]...", getNumberOfEncodings());
}

size_t ZyrpStructEncoding::s_recv(filter::ZyrpMessageIOFilter* io, size_t limit) {
    if (_netio != 0) return 0;
    ZyrpStructFieldReader count(io, 2, limit, CLAZZ, __LINE__);
    const uint16_t n = count.u16();
    ZyrpStructFieldReader in(io, 2 * size_t{n}, limit - 2, CLAZZ, __LINE__);
    _ids.clear();
    for (uint16_t i = 0; i < n; ++i) _ids.push_back(in.u16());
    _netio = static_cast<uint16_t>(2 + 2 * size_t{n});
    _SEFOVLogDebug(CLAZZ, 0, __LINE__, "[%04x]...", n);
    return 2 + 2 * size_t{n};
}

}  // namespace _zyr::proto::msg::_struct::body
