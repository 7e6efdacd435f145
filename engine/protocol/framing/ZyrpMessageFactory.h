#pragma once

#include <memory>
#include <new>
#include <utility>

#include "engine/protocol/framing/ZyrpMessageHeader.h"
#include "sefo/rt/SefoStdException.h"

namespace _zyr::proto::msg {

// The factories of a message class M: around a received header, which the
// message owns from then on, and (for M's own sending factories) around a
// new header. M declares this class its friend and names itself in CLAZZ_;
// running out of memory is SefoStdException naming M.
template <class M>
class ZyrpMessageFactory {
public:
    // Further arguments go to M's constructor after the header.
    template <class... A>
    static M* createInstance(ZyrpMessageHeader* header, A... args) {
        return _create_around(header, args...);
    }

protected:
    template <class... A>
    static M* _create_around(ZyrpMessageHeader* header, A&&... args) {
        M* m = new (std::nothrow) M(header, std::forward<A>(args)...);
        if (m == nullptr) throw sefo::_rt::SefoStdException(M::CLAZZ_, __LINE__, std::bad_alloc());
        return m;
    }
    // A new header with the session-layer flag as given.
    template <class... A>
    static M* _create_to_send(bool sessionLayer, A&&... args) {
        std::unique_ptr<ZyrpMessageHeader> header(ZyrpMessageHeader::createInstance(sessionLayer));
        M* m = _create_around(header.get(), std::forward<A>(args)...);
        header.release();
        return m;
    }
};

}  // namespace _zyr::proto::msg
