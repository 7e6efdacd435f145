#include "engine/protocol/bodies/paths/ZyrpStructPathListExtensionBody.h"

#include <string>

#include "engine/protocol/framing/ZyrpCreate.h"
#include "engine/protocol/framing/structs/ZyrpStructException.h"
#include "sefo/_std/log.h"

namespace _zyr::proto::msg::_struct::body {

size_t ZyrpStructPathListExtensionBody::_records_length() const {
    size_t n = HEAD_BYTES_ + BODY_HEAD_SIZE_;
    for (const auto& p : _paths) n += p->_length();
    return n;
}

uint16_t ZyrpStructPathListExtensionBody::addPath(uint16_t length, const void* bytes) {
    if (_records_length() + ZyrpStructPath::HEAD_SIZE_ + length > MAX_MEAN_LEN_) {
        if (_overflowText == nullptr) throw ZyrpStructException(_clazz, __LINE__);
        throw ZyrpStructException(_clazz, __LINE__, std::string(_overflowText));
    }
    auto path = createOwned<ZyrpStructPath>(_clazz, __LINE__);
    path->setPath(length, bytes);
    _paths.push_back(std::move(path));
    return getNumberOfPaths();
}

uint16_t ZyrpStructPathListExtensionBody::getPathLength(uint16_t index) const {
    if (index >= _paths.size()) {
        throw ZyrpStructException(_clazz, __LINE__,
                                  std::string("The given index of a path is over the number of paths saved."));
    }
    return _paths[index]->getPathLength();
}

void ZyrpStructPathListExtensionBody::_fix2send() {
    for (size_t i = 0; i < _paths.size(); ++i) {
        if (i + 1 < _paths.size()) {
            _paths[i]->setFlags(ZyrpStructPath::FLAGS_NEXT_);
        } else {
            _paths[i]->clearFlags(ZyrpStructPath::FLAGS_NEXT_);
        }
    }
    if (!_paths.empty()) _flags.set(FLAGS_PATHS_);
    ZyrpStructExtensionBody::_fix2send();
}

void ZyrpStructPathListExtensionBody::s_send(filter::ZyrpMessageIOFilter* io) {
    if (_get_netio_performed() != 0) return;
    ZyrpStructFieldWriter out = _s_send_head(io);
    out.u8(_flags.get()).u8(0).u16(0);
    for (const auto& p : _paths) p->write(out);
    _s_send_tail(io, out);
    _SEFOVLogDebug(_clazz, 0, __LINE__, "[%02x][%04x][PATHs(%zu)]...[PAD(%u)]", getNextMessageBody(), getLength(),
                   _paths.size(), _get_pad_length());
}

size_t ZyrpStructPathListExtensionBody::s_recv(filter::ZyrpMessageIOFilter* io) {
    if (_get_netio_performed() != 0) return 0;
    ZyrpStructFieldReader in = _s_recv_rest(io, _clazz, __LINE__);
    _flags.assign(in.u8());
    in.skip(3);
    // Records only while the body holds them: each takes at least its head.
    for (bool more = _flags.has(FLAGS_PATHS_); more;) {
        auto path = createOwned<ZyrpStructPath>(_clazz, __LINE__);
        path->read(in);
        more = path->hasFlags(ZyrpStructPath::FLAGS_NEXT_);
        _paths.push_back(std::move(path));
    }
    _check_padding(in, false, _clazz, __LINE__);
    _block = in.release();
    _SEFOVLogDebug(_clazz, 0, __LINE__, "[%02x][%04x][PATHs(%zu)]...", getNextMessageBody(), getLength(),
                   _paths.size());
    return _get_netio_performed();
}

}  // namespace _zyr::proto::msg::_struct::body
