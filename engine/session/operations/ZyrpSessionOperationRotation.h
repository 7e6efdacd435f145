#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <vector>

namespace _zyr::proto {

class ZyrpSessionOperationHandler;

// One of the operation table's rotations: the registered operations, newest
// first, and a cursor at the one to ask next. The caller locks.
//
// A turn of the send rotation is worth a number of bytes, not one message:
// beside transfers whose every message is a data chunk, an operation of
// small messages (a listing's bundles of text blocks, a few KiB each) given
// one message a turn would send one bundle per chunk of each transfer: a
// listing of 3,000 entries beside two downloads at 512 KiB/s takes 8.5 s so,
// where alone it takes a tenth of one.
// The operation that produced keeps the turn while what it produced in it
// is less than the turn's worth (turnTaken).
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
        if (handler == _turnHolder) _turnHolder = nullptr;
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
    // The operation that step gave last produced messages of bytes; while
    // its turn has produced less than worth bytes it is the next step's
    // answer again. A worth of 0 gives every turn one message.
    void turnTaken(const ZyrpSessionOperationHandler* handler, uint64_t bytes, uint64_t worth) {
        if (handler != _turnHolder) {
            _turnHolder = handler;
            _turnBytes = 0;
        }
        _turnBytes += bytes;
        const auto at = std::find(_handlers.begin(), _handlers.end(), handler);
        if (_turnBytes >= worth || at == _handlers.end()) {
            _turnHolder = nullptr;
            return;
        }
        _cursor = static_cast<size_t>(at - _handlers.begin());
    }
    size_t size() const { return _handlers.size(); }
    const std::vector<ZyrpSessionOperationHandler*>& handlers() const { return _handlers; }

private:
    static constexpr size_t NONE_ = static_cast<size_t>(-1);

    std::vector<ZyrpSessionOperationHandler*> _handlers;
    size_t _cursor = NONE_;
    const ZyrpSessionOperationHandler* _turnHolder = nullptr;
    uint64_t _turnBytes = 0;
};

}  // namespace _zyr::proto
