#pragma once

#include <algorithm>
#include <cstddef>
#include <vector>

namespace _zyr::proto {

class ZyrpSessionOperationHandler;

// One of the operation table's rotations: the registered operations, newest
// first, and a cursor at the one to ask next. The caller locks.
class ZyrpSessionOperationRotation {
public:
    // The newest operation goes first and is asked next.
    void pushFront(ZyrpSessionOperationHandler* handler) {
        _handlers.insert(_handlers.begin(), handler);
        _cursor = 0;
    }
    // Drops every entry of handler; the cursor goes back to the front.
    void remove(const ZyrpSessionOperationHandler* handler) {
        _handlers.erase(std::remove(_handlers.begin(), _handlers.end(), handler), _handlers.end());
        _cursor = NONE_;
    }
    // The operation at the cursor, which then moves on (past the last one
    // it starts again at the front); null when empty, and null without
    // moving when that operation is stop.
    ZyrpSessionOperationHandler* step(const ZyrpSessionOperationHandler* stop) {
        if (_handlers.empty()) return nullptr;
        if (_cursor == NONE_) _cursor = 0;
        ZyrpSessionOperationHandler* handler = _handlers[_cursor];
        if (handler == stop) return nullptr;
        _cursor = _cursor + 1 < _handlers.size() ? _cursor + 1 : NONE_;
        return handler;
    }
    size_t size() const { return _handlers.size(); }
    const std::vector<ZyrpSessionOperationHandler*>& handlers() const { return _handlers; }

private:
    static constexpr size_t NONE_ = static_cast<size_t>(-1);

    std::vector<ZyrpSessionOperationHandler*> _handlers;
    size_t _cursor = NONE_;
};

}  // namespace _zyr::proto
