#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>

#include "engine/operations/VuriBundlingSupportedMessageQueue.h"
#include "engine/protocol/messages/ZyrpMultipleFileRequestMessage.h"
#include "sefo/_std/log.h"

namespace _zyr::driver::_session::q {

// The owning side's outgoing per-file requests of a file operation, one
// element per file gathered into multiple FILE REQUESTs up to the element
// and byte limits; the concrete queue writes the operation's element. Used
// under its adapter's lock.
template <class File>
class VuriMultipleFileRequestMessageQueue : public VuriBundlingSupportedMessageQueue {
public:
    ~VuriMultipleFileRequestMessageQueue() override { delete _buffered; }

    bool hasBuffered() const override { return _buffered != nullptr; }
    // False when the queue is full.
    bool offer(const File& file, uint16_t reason) {
        using _zyr::proto::msg::ZyrpMultipleFileRequestMessage;
        if (isFull()) return false;
        if (_buffered != nullptr && _buffered->_length() < _maximumSize() &&
            _buffered->getNumberOfFileRequests() < _maximumNumber()) {
            _addBytes(_addRequest(*_buffered, file, reason));
            if (_buffered->_length() >= _maximumSize() || _buffered->getNumberOfFileRequests() >= _maximumNumber())
                _flushBuffered();
            return true;
        }
        _flushBuffered();
        std::unique_ptr<ZyrpMultipleFileRequestMessage> message(ZyrpMultipleFileRequestMessage::createInstance());
        message->setAfterSignal(_isSignaled());
        _addRequest(*message, file, reason);
        _addBytes(message->_length());
        _buffered = message.release();
        return true;
    }

protected:
    explicit VuriMultipleFileRequestMessageQueue(const char* clazz) : _clazz(clazz) {}

    // Writes the file's element into the message; the message's growth.
    virtual uint32_t _addRequest(_zyr::proto::msg::ZyrpMultipleFileRequestMessage& message, const File& file,
                                 uint16_t reason) = 0;
    void _flushBuffered() override {
        if (_buffered == nullptr) return;
        _SEFOLogDebug(_clazz, 0, __LINE__, "flush_buffered %zu bytes/%zu requests ...",
                      static_cast<size_t>(_buffered->_length()),
                      static_cast<size_t>(_buffered->getNumberOfFileRequests()));
        _push(_buffered);
        _buffered = nullptr;
    }

private:
    const char* const _clazz;
    _zyr::proto::msg::ZyrpMultipleFileRequestMessage* _buffered = nullptr;
};

}  // namespace _zyr::driver::_session::q
