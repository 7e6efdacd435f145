#include "engine/protocol/bodies/ZyrpStructIdList.h"

#include <algorithm>
#include <string>

#include "engine/protocol/framing/structs/ZyrpStructException.h"

namespace _zyr::proto::msg::_struct::body {

uint16_t ZyrpStructIdList::add(uint8_t id) {
    _ids.push_back(id);
    return count();
}

bool ZyrpStructIdList::has(uint8_t id) const {
    return std::find(_ids.begin(), _ids.end(), id) != _ids.end();
}

uint8_t ZyrpStructIdList::get(uint16_t index, const char* clazz, int line, const char* text) const {
    if (index >= _ids.size()) throw ZyrpStructException(clazz, line, std::string(text));
    return _ids[index];
}

void ZyrpStructIdList::write(ZyrpStructFieldWriter& out) const {
    out.u16(count()).bytes(_ids.data(), _ids.size());
}

void ZyrpStructIdList::read(ZyrpStructFieldReader& in) {
    const uint16_t n = in.u16();
    const uint8_t* ids = in.bytes(n);
    _ids.assign(ids, ids + n);
}

}  // namespace _zyr::proto::msg::_struct::body
