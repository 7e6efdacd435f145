#pragma once

#include "engine/session/operations/ZyrpSessionOperationHandler.h"

namespace _zyr::proto {

// The reference a lookup, a rotation step or a hand-over took on an
// operation's handler (retain), given back when the step ends, on every
// path out, also when the call on the handler throws; letGo gives it back
// before that.
class ZyrpRetainedHandler {
public:
    explicit ZyrpRetainedHandler(ZyrpSessionOperationHandler* handler) : _handler(handler) {}
    ZyrpRetainedHandler(const ZyrpRetainedHandler&) = delete;
    ZyrpRetainedHandler& operator=(const ZyrpRetainedHandler&) = delete;
    ~ZyrpRetainedHandler() { letGo(); }

    ZyrpSessionOperationHandler* get() const { return _handler; }
    ZyrpSessionOperationHandler* operator->() const { return _handler; }
    explicit operator bool() const { return _handler != nullptr; }
    void letGo() {
        if (_handler != nullptr) _handler->release();
        _handler = nullptr;
    }

private:
    ZyrpSessionOperationHandler* _handler;
};

}  // namespace _zyr::proto
