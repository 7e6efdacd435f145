#pragma once

#include <cstdint>
#include <memory>

#include "engine/operations/VuriBundlingSupportedMessageQueue.h"
#include "engine/protocol/messages/ZyrpMultipleFileRequestMessage.h"

namespace _zyr::driver::_session::q {

// A file operation's outgoing file requests, gathered into multiple FILE
// REQUESTs up to the element and byte limits: the message being filled
// goes out when it reaches either, or when a flush asks for it. The
// operation writes each element. Used under its adapter's lock.
class VuriFileRequestBundleMessageQueue : public VuriBundlingSupportedMessageQueue {
public:
    ~VuriFileRequestBundleMessageQueue() override;

    bool hasBuffered() const override { return _buffered != nullptr; }

protected:
    void _flushBuffered() override;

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
        std::unique_ptr<_zyr::proto::msg::ZyrpMultipleFileRequestMessage> message(
            _zyr::proto::msg::ZyrpMultipleFileRequestMessage::createInstance());
        message->setAfterSignal(_isSignaled());
        add(*message);
        _addBytes(message->_length());
        _buffered = message.release();
        return true;
    }

private:
    bool _isBundleFull() const {
        return _buffered->_length() >= _maximumSize() || _buffered->getNumberOfFileRequests() >= _maximumNumber();
    }

    _zyr::proto::msg::ZyrpMultipleFileRequestMessage* _buffered = nullptr;
};

}  // namespace _zyr::driver::_session::q
