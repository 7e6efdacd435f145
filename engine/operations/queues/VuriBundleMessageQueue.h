#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>

#include "engine/operations/queues/VuriBundlingSupportedMessageQueue.h"
#include "sefo/_std/log.h"

namespace _zyr::driver::_session::q {

// Outgoing elements gathered into multiple-form messages (Message) up to
// the element and byte limits: the message being filled goes out when it
// reaches either, or when a flush asks for it; a new message waits for
// the next element or a flush, whatever its size. Count tells how many
// elements a message holds. The operation writes each element. Used under
// its adapter's lock.
template <class Message, uint64_t (Message::*Count)() const>
class VuriBundleMessageQueue : public VuriBundlingSupportedMessageQueue {
public:
    ~VuriBundleMessageQueue() override { delete _buffered; }

    bool hasBuffered() const override { return _buffered != nullptr; }

protected:
    void _flushBuffered() override {
        if (_buffered == nullptr) return;
        _SEFOLogDebug("_zyr::driver::_session::q::VuriBundleMessageQueue", 0, __LINE__,
                      "flush_buffered %zu bytes/%zu requests ...", static_cast<size_t>(_buffered->_length()),
                      static_cast<size_t>((_buffered->*Count)()));
        _push(_buffered);
        _buffered = nullptr;
    }

    // Adds one element that add(message) writes, returning the message's
    // growth; false when the queue is full.
    template <class Add>
    bool _offerElement(Add&& add) {
        if (isFull()) return false;
        if (_buffered != nullptr && !_isBundleFull()) {
            _addBytes(add(*_buffered));
            if (_isBundleFull()) _flushBuffered();
            return true;
        }
        _flushBuffered();
        std::unique_ptr<Message> message(Message::createInstance());
        message->setAfterSignal(_isSignaled());
        add(*message);
        _addBytes(message->_length());
        _buffered = message.release();
        return true;
    }

private:
    bool _isBundleFull() const {
        return _buffered->_length() >= _maximumSize() || (_buffered->*Count)() >= _maximumNumber();
    }

    Message* _buffered = nullptr;
};

}  // namespace _zyr::driver::_session::q
