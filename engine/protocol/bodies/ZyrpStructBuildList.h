#pragma once

#include <cstddef>
#include <memory>
#include <new>
#include <vector>

#include "engine/protocol/framing/structs/ZyrpStructException.h"
#include "sefo/rt/SefoStdException.h"

namespace _zyr::proto::msg::_struct::body {

// An ordered list of owned elements built one at a time: the setters fill
// the current element (made on first use), fix appends it; reading walks
// the list with reset, hasNext and next, which makes an element current.
template <class T>
class ZyrpStructBuildList {
public:
    T* current() const { return _current; }
    T& building(const char* clazz, int line) {
        if (_current == nullptr) {
            try {
                _pending = std::make_unique<T>();
            } catch (const std::bad_alloc& e) {
                throw sefo::_rt::SefoStdException(clazz, line, e);
            }
            _current = _pending.get();
        }
        return *_current;
    }
    // Appends the element being built; nothing when there is none.
    void fix() {
        if (!_pending) return;
        _list.push_back(std::move(_pending));
        _current = nullptr;
    }
    void append(std::unique_ptr<T> element) { _list.push_back(std::move(element)); }
    void reset() { _next = 0; }
    bool hasNext() const { return _next < _list.size(); }
    // Past the end: ZyrpStructException naming clazz.
    T& next(const char* clazz, int line) {
        if (!hasNext()) throw ZyrpStructException(clazz, line);
        _pending.reset();
        _current = _list[_next++].get();
        return *_current;
    }
    size_t size() const { return _list.size(); }
    bool empty() const { return _list.empty(); }
    const std::vector<std::unique_ptr<T>>& items() const { return _list; }

private:
    std::vector<std::unique_ptr<T>> _list;
    std::unique_ptr<T> _pending;
    T* _current = nullptr;
    size_t _next = 0;
};

}  // namespace _zyr::proto::msg::_struct::body
