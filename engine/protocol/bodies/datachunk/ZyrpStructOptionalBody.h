#pragma once

#include <new>
#include <optional>
#include <utility>

#include "sefo/rt/SefoStdException.h"

namespace _zyr::proto::msg::_struct::body {

// An optional member body of a bundle: made on first use by a setter,
// released by clear; a getter on an absent body answers the zero of its
// type without making it. The body lives inside its bundle rather than in
// an allocation of its own: a transfer's request and answer of each file
// carry a few such bodies, each of which was made on the thread that wrote
// the message and freed on the one that read it.
template <class T>
class ZyrpStructOptionalBody {
public:
    bool has() const { return _body.has_value(); }
    void clear() { _body.reset(); }
    T* ptr() const { return _body ? const_cast<T*>(&*_body) : nullptr; }
    // Running out of memory is SefoStdException naming clazz.
    T& make(const char* clazz, int line) {
        if (!_body) _emplace(clazz, line);
        return *_body;
    }
    // A body made afresh in the place of any held: a body received again
    // replaces the first.
    T& remake(const char* clazz, int line) {
        _body.reset();
        _emplace(clazz, line);
        return *_body;
    }
    template <class R, class C, class... P, class... A>
    R get(R (C::*getter)(P...) const, A&&... args) const {
        return _body ? ((*_body).*getter)(std::forward<A>(args)...) : R{};
    }

private:
    void _emplace(const char* clazz, int line) {
        try {
            _body.emplace();
        } catch (const std::bad_alloc& e) {
            throw sefo::_rt::SefoStdException(clazz, line, e);
        }
    }

    std::optional<T> _body;
};

}  // namespace _zyr::proto::msg::_struct::body
