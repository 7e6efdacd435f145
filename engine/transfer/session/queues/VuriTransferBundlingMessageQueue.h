#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>

#include "engine/operations/queues/VuriBundlingSupportedMessageQueue.h"
#include "sefo/_std/log.h"
#include "sefo/rt/SefoIllegalStateException.h"

namespace _zyr::driver::transfer::session::mq {

// The bundling every multiple-form queue of the transfer shares: an element
// joins the open bundle while the bundle has room, the bundle closes as
// soon as it has none left, and an element that finds no room closes the
// open bundle and opens the next. Bundle is the multiple message made.
template <class Bundle>
class VuriTransferBundlingMessageQueue : public _zyr::driver::_session::q::VuriBundlingSupportedMessageQueue {
public:
    ~VuriTransferBundlingMessageQueue() override { delete _bundle; }

    bool hasBuffered() const override { return _bundle != nullptr; }

protected:
    explicit VuriTransferBundlingMessageQueue(const char* tag) : _tag(tag) {}

    // room(bundle) tells whether the bundle takes one more element,
    // write(bundle) writes one closed element. With open false an element
    // that finds no room only closes the open bundle. False, changing
    // nothing, when the queue is full.
    template <class Room, class Write>
    bool _offerElement(Room room, Write write, bool open = true) {
        if (isFull()) return false;
        if (_bundle != nullptr && room(*_bundle)) {
            const uint32_t before = _bundle->_length();
            write(*_bundle);
            const uint32_t after = _bundle->_length();
            _addBytes(after > before ? after - before : 0);
            if (!room(*_bundle)) _flushBuffered();
            return true;
        }
        _flushBuffered();
        if (!open) return true;
        if (_bundle != nullptr) throw sefo::_rt::SefoIllegalStateException(_tag, __LINE__);
        std::unique_ptr<Bundle> bundle(Bundle::createInstance());
        bundle->setAfterSignal(_isSignaled());
        write(*bundle);
        _addBytes(bundle->_length());
        _bundle = bundle.release();
        return true;
    }

    // The base limits: below the maximum length and number of elements.
    bool _withinLimits(Bundle& bundle) const {
        return bundle._length() < _maximumSize() && _elements(bundle) < _maximumNumber();
    }

    void _flushBuffered() override {
        if (_bundle == nullptr) return;
        _SEFOLogDebug(_tag, 0, __LINE__, "flush_buffered %zu bytes/%zu requests ...",
                      static_cast<size_t>(_bundle->_length()), static_cast<size_t>(_elements(*_bundle)));
        _push(_bundle);
        _bundle = nullptr;
    }

private:
    static uint64_t _elements(const Bundle& bundle) {
        if constexpr (requires { bundle.getNumberOfFileRequests(); })
            return bundle.getNumberOfFileRequests();
        else
            return bundle.getNumberOfFileResponses();
    }

    const char* _tag;
    Bundle* _bundle = nullptr;
};

}  // namespace _zyr::driver::transfer::session::mq
