#pragma once

#include <cstdint>

#include "engine/tools-api/evt/ZyrEvent.h"

namespace zyr::evt::session {

// One step of an operation in the session, or one of its messages with its
// payload (data chunks) or text length.
class ZyrOperationEvent : public ZyrEvent {
public:
    uint16_t getSequence() const { return _sequence; }
    uint8_t getType() const { return _type; }
    int64_t getPayloadLength() const { return _payloadLength; }
    uint64_t getTextLength() const { return _textLength; }
    uint16_t getReason() const { return _reason; }

protected:
    void setValues(uint16_t sequence, uint8_t type, int64_t payloadLength, uint64_t textLength, uint16_t reason) {
        _sequence = sequence;
        _type = type;
        _payloadLength = payloadLength;
        _textLength = textLength;
        _reason = reason;
    }

private:
    uint16_t _sequence = 0;
    uint8_t _type = 0;
    int64_t _payloadLength = 0;
    uint64_t _textLength = 0;
    uint16_t _reason = 0;
};

// Per message, a message with data chunks reports its payload, else one with
// text blocks its text; the five reports stand for: taken as the next to
// send, sent, sending failed, received, handed to the operation.
class ZyrOperationEventListener : public ZyrEventListener {
public:
    virtual void operationNegotiating(const ZyrOperationEvent&) {}
    virtual void operationNegotiated(const ZyrOperationEvent&) {}
    virtual void operationNegotiationFailed(const ZyrOperationEvent&) {}
    virtual void operationWorking(const ZyrOperationEvent&) {}
    virtual void operationFinished(const ZyrOperationEvent&) {}
    virtual void operationDetached(const ZyrOperationEvent&) {}
    virtual void payloadFetched(const ZyrOperationEvent&) {}
    virtual void payloadSent(const ZyrOperationEvent&) {}
    virtual void payloadSendingFailed(const ZyrOperationEvent&) {}
    virtual void payloadReceived(const ZyrOperationEvent&) {}
    virtual void payloadPushed(const ZyrOperationEvent&) {}
    virtual void textFetched(const ZyrOperationEvent&) {}
    virtual void textSent(const ZyrOperationEvent&) {}
    virtual void textSendingFailed(const ZyrOperationEvent&) {}
    virtual void textReceived(const ZyrOperationEvent&) {}
    virtual void textPushed(const ZyrOperationEvent&) {}
};

}  // namespace zyr::evt::session
