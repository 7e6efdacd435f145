#pragma once

#include <memory>
#include <utility>

#include "engine/protocol/framing/ZyrpCreate.h"

namespace _zyr::proto::msg::_struct::body {

// An optional member body of a bundle: made on first use by a setter,
// released by clear; a getter on an absent body answers the zero of its
// type without making it.
template <class T>
class ZyrpStructOptionalBody {
public:
    bool has() const { return _body != nullptr; }
    void clear() { _body.reset(); }
    T* ptr() const { return _body.get(); }
    std::unique_ptr<T>& slot() { return _body; }
    // Running out of memory is SefoStdException naming clazz.
    T& make(const char* clazz, int line) { return ensureOwned(_body, clazz, line); }
    template <class R, class C, class... P, class... A>
    R get(R (C::*getter)(P...) const, A&&... args) const {
        return _body ? ((*_body).*getter)(std::forward<A>(args)...) : R{};
    }

private:
    std::unique_ptr<T> _body;
};

}  // namespace _zyr::proto::msg::_struct::body
