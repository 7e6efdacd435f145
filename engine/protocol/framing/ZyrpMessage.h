#pragma once

#include <atomic>
#include <cstdint>
#include <memory>

#include "engine/protocol/bodies/operation/ZyrpStructAbortExtensionBody.h"
#include "engine/protocol/framing/ZyrpMessageHeader.h"

namespace _zyr::proto::msg {

// Base of every protocol message. It owns its header and its optional abort
// body (code 126; each message class decides whether and where it carries
// it), counts its holders under its own lock, and answers the type and
// sequence questions through the header. The after-signal mark is local.
class ZyrpMessage {
public:
    virtual ~ZyrpMessage();
    ZyrpMessage(const ZyrpMessage&) = delete;
    ZyrpMessage& operator=(const ZyrpMessage&) = delete;

    // The message's total length in bytes, headers included.
    virtual uint32_t _length() = 0;

    void retain();
    // True when the last holder let go; that holder deletes the message.
    bool release();

    ZyrpMessageHeader* getHeader() const { return _header.get(); }

    bool isSessionLayerMessage() const { return _header->isSessionLayerMessage(); }
    void setProtocolVersion(uint8_t version);
    uint8_t getProtocolVersion() const { return _header->getProtocolVersion(); }
    uint16_t getOperationSequence() const { return _header->getOperationIndicatorSequence(); }
    // Refuses 0 with SefoIllegalArgumentException.
    void setOperationSequence(uint16_t s) { _header->setOperationIndicatorSequence(s); }
    bool hasMessageSequence() const { return _header->hasMessageSequenceExtension(); }
    void setMessageSequence(uint32_t s) { _header->setMessageSequenceExtensionSequence(s); }
    uint32_t getMessageSequence() const { return _header->getMessageSequenceExtensionSequence(); }
    void setMessageAcknowledgment(uint32_t a) { _header->setMessageSequenceExtensionAcknowledgment(a); }
    uint32_t getMessageAcknowledgment() const { return _header->getMessageSequenceExtensionAcknowledgment(); }

    uint8_t getCommandType() const { return _header->getCommandType(); }
    bool isNop() const { return _header->isNop(); }
    bool isSignal() const { return _header->isSignal(); }
    bool isWelcome() const { return _header->isWelcome(); }
    bool isHello() const { return _header->isHello(); }
    bool isRequest() const { return _header->isRequest(); }
    bool isResponse() const { return _header->isResponse(); }
    bool isCompressed() const { return _header->isCompressed(); }
    bool isSecure() const { return _header->isSecure(); }
    bool isFileRequest() const { return _header->isFileRequest(); }
    bool isSingleFileRequest() const { return _header->isSingleFileRequest(); }
    bool isMultipleFileRequest() const { return _header->isMultipleFileRequest(); }
    bool isFileSyncRequest() const { return _header->isFileSyncRequest(); }
    bool isSingleFileSyncRequest() const { return _header->isSingleFileSyncRequest(); }
    bool isMultipleFileSyncRequest() const { return _header->isMultipleFileSyncRequest(); }
    bool isDataChunk() const { return _header->isDataChunk(); }
    bool isSingleDataChunk() const { return _header->isSingleDataChunk(); }
    bool isMultipleDataChunk() const { return _header->isMultipleDataChunk(); }
    bool isFileResponse() const { return _header->isFileResponse(); }
    bool isSingleFileResponse() const { return _header->isSingleFileResponse(); }
    bool isMultipleFileResponse() const { return _header->isMultipleFileResponse(); }
    bool isFileSyncResponse() const { return _header->isFileSyncResponse(); }
    bool isSingleFileSyncResponse() const { return _header->isSingleFileSyncResponse(); }
    bool isMultipleFileSyncResponse() const { return _header->isMultipleFileSyncResponse(); }
    bool isTextBlock() const { return _header->isTextBlock(); }
    bool isSingleTextBlock() const { return _header->isSingleTextBlock(); }
    bool isMultipleTextBlock() const { return _header->isMultipleTextBlock(); }
    bool isDataChunkAsNonEncoded() const { return _header->isDataChunkAsNonEncoded(); }

    bool hasAbort() const { return _abort != nullptr; }
    void setAbort(uint16_t reason);
    void clearAbort() { _abort.reset(); }
    uint16_t getAbortReason() const { return _abort ? _abort->getReason() : 0; }

    void setAfterSignal(bool on) { _afterSignal = on; }
    bool isAfterSignal() const { return _afterSignal; }

protected:
    // Takes over the header.
    explicit ZyrpMessage(ZyrpMessageHeader* header) : _header(header) {}

    _struct::body::ZyrpStructAbortExtensionBody* _abortBody() const { return _abort.get(); }
    // The abort member, for a message that chains it among its own.
    std::unique_ptr<_struct::body::ZyrpStructAbortExtensionBody>& _abortSlot() { return _abort; }
    // Holds a received abort body in place of any held before.
    void _setAbortBody(std::unique_ptr<_struct::body::ZyrpStructAbortExtensionBody> body) { _abort = std::move(body); }

private:
    std::unique_ptr<ZyrpMessageHeader> _header;
    std::unique_ptr<_struct::body::ZyrpStructAbortExtensionBody> _abort;
    // A count alone, taken and given back by the session's threads for every
    // message: an atomic count, where a mutex cost a lock and an unlock each.
    std::atomic<uint32_t> _references{1};
    bool _afterSignal = false;
};

}  // namespace _zyr::proto::msg
