/*
 * Holds the headers of one message and answers questions about its type, sequence, encoding and
 * reset by passing them to the two wire structures. Two notions of type live side by side: the
 * command type in the message header, which travels, and the non-encoded type, which is kept only
 * here. A sender sets the fields, settles them with _fix2send, stores the length with
 * _fix_length2send and then calls s_send. A receiver calls s_recv and must look at endOfStream
 * before it uses any field.
 */
#pragma once

#include <cstddef>
#include <cstdint>

#include "engine/protocol/framing/structs/ZyrpStructMessageHeader.h"
#include "engine/protocol/framing/structs/ZyrpStructProtocolHeader.h"

namespace _zyr::proto::msg {

namespace filter {
class ZyrpMessageIOFilter;
}

// The headers of one message: the protocol header, the message header with
// its extension headers, and the local type of the plain message that an
// encoded (COMPRESSED or SECURE) message stands for, which never travels.
// Failures of the wire structures leave it as ZyrpMessageException.
class ZyrpMessageHeader {
public:
    using Header = _struct::header::ZyrpStructMessageHeader;

    // A new header owned by the caller; sessionLayer marks a message of the
    // session layer itself.
    static ZyrpMessageHeader* createInstance(bool sessionLayer);
    virtual ~ZyrpMessageHeader() = default;
    // Copying is barred because a header has a single owner: ZyrpMessage holds it in a unique_ptr
    // and deletes it.
    ZyrpMessageHeader(const ZyrpMessageHeader&) = delete;
    ZyrpMessageHeader& operator=(const ZyrpMessageHeader&) = delete;

    void setProtocolVersion(uint8_t number, uint8_t revision);
    uint8_t getProtocolVersion() const { return _protocol.getVersion(); }
    uint8_t getProtocolVersionNumber() const { return _protocol.getVersionNumber(); }
    uint8_t getProtocolVersionRevised() const { return _protocol.getVersionRevised(); }
    // Read from a flag in the protocol header, so on the receiving side the answer comes from what
    // the peer sent.
    bool isSessionLayerMessage() const {
        return _protocol.hasFlags(_struct::header::ZyrpStructProtocolHeader::FLAGS_SESSION_LAYER_);
    }

    // Also sets the non-encoded type, unless t is SECURE or COMPRESSED.
    void setCommandType(uint8_t t);
    // The type on the wire; for an encoded message this is SECURE or COMPRESSED, not the type of
    // the message inside.
    uint8_t getCommandType() const { return _message.getCommandType(); }
    // Changes the local type alone. It is the way to record the plain type while the wire type is
    // SECURE or COMPRESSED, since setCommandType leaves the local type untouched for those two.
    void setNonEncodedCommandType(uint8_t t) { _nonEncodedType = t; }
    uint8_t getNonEncodedCommandType() const { return _nonEncodedType; }

    // Looks at the command flags and not at the type, so a message can be a signal and also answer
    // true to one of the type tests below.
    bool isSignal() const { return _message.getCommandFlags() != 0; }
    // This test and the ones that follow compare the wire type. A data chunk that has been
    // encrypted therefore answers true to isSecure and false to isSingleDataChunk.
    bool isNop() const { return _is(Header::CMD_TYPE_NOP_); }
    bool isWelcome() const { return _is(Header::CMD_TYPE_WELCOME_); }
    bool isHello() const { return _is(Header::CMD_TYPE_HELLO_); }
    bool isRequest() const { return _is(Header::CMD_TYPE_REQ_); }
    bool isResponse() const { return _is(Header::CMD_TYPE_RESP_); }
    bool isCompressed() const { return _is(Header::CMD_TYPE_COMPRESSED_); }
    bool isSecure() const { return _is(Header::CMD_TYPE_SECURE_); }
    bool isSingleFileRequest() const { return _is(Header::CMD_TYPE_FREQ_); }
    bool isMultipleFileRequest() const { return _is(Header::CMD_TYPE_FMREQ_); }
    bool isSingleFileSyncRequest() const { return _is(Header::CMD_TYPE_FSREQ_); }
    bool isMultipleFileSyncRequest() const { return _is(Header::CMD_TYPE_FSMREQ_); }
    bool isSingleDataChunk() const { return _is(Header::CMD_TYPE_FDCHUNK_); }
    bool isMultipleDataChunk() const { return _is(Header::CMD_TYPE_FMDCHUNK_); }
    bool isSingleTextBlock() const { return _is(Header::CMD_TYPE_TXTBLOCK_); }
    bool isMultipleTextBlock() const { return _is(Header::CMD_TYPE_MTXTBLOCK_); }
    bool isSingleFileResponse() const { return _is(Header::CMD_TYPE_FRESP_); }
    bool isMultipleFileResponse() const { return _is(Header::CMD_TYPE_FMRESP_); }
    bool isSingleFileSyncResponse() const { return _is(Header::CMD_TYPE_FSRESP_); }
    bool isMultipleFileSyncResponse() const { return _is(Header::CMD_TYPE_FSMRESP_); }
    // The group tests accept the single and the multiple form of a kind, still judged by the wire
    // type.
    bool isFileRequest() const { return isSingleFileRequest() || isMultipleFileRequest(); }
    bool isFileSyncRequest() const { return isSingleFileSyncRequest() || isMultipleFileSyncRequest(); }
    bool isDataChunk() const { return isSingleDataChunk() || isMultipleDataChunk(); }
    bool isTextBlock() const { return isSingleTextBlock() || isMultipleTextBlock(); }
    bool isFileResponse() const { return isSingleFileResponse() || isMultipleFileResponse(); }
    bool isFileSyncResponse() const { return isSingleFileSyncResponse() || isMultipleFileSyncResponse(); }
    // Judged by the local type, so it recognises a data chunk even after encoding: with FDCHUNK
    // set first and SECURE second, isDataChunk is false and this is true.
    bool isDataChunkAsNonEncoded() const {
        return _nonEncodedType == Header::CMD_TYPE_FDCHUNK_ || _nonEncodedType == Header::CMD_TYPE_FMDCHUNK_;
    }

    bool hasReset() const { return _message.hasReset(); }
    void setReset() { _message.setReset(); }
    void setReset(uint16_t reason) { _message.setReset(reason); }
    void clearReset() { _message.clearReset(); }
    uint16_t getResetReason() const { return _message.getResetReason(); }

    bool hasMessageBodyEncoding() const { return _message.hasBodyEncoding(); }
    // The parameter has 16 bits but only the low byte reaches the structure, here and in the add
    // and clear methods below: 0x0104 is tested as 0x04.
    bool hasMessageBodyEncodingFlags(uint16_t f) const {
        return _message.hasBodyEncodingFlags(static_cast<uint8_t>(f));
    }
    void addMessageBodyEncodingFlags(uint16_t f) { _message.addBodyEncodingFlags(static_cast<uint8_t>(f)); }
    void clearMessageBodyEncodingFlags(uint16_t f) { _message.clearBodyEncodingFlags(static_cast<uint8_t>(f)); }
    // This type is a field of the message header and separate from _nonEncodedType; setting one
    // does not change the other.
    void setMessageBodyEncodingCommandType(uint8_t t) { _message.setBodyEncodingCommandType(t); }
    uint8_t getMessageBodyEncodingCommandType() const { return _message.getBodyEncodingCommandType(); }
    void setMessageBodyEncodingSequence(uint32_t s) { _message.setBodyEncodingSequence(s); }
    uint32_t getMessageBodyEncodingSequence() const { return _message.getBodyEncodingSequence(); }

    bool hasOperationIndicator() const { return _message.hasOperationIndicator(); }
    void setOperationIndicatorSequence(uint16_t s) { _message.setOperationIndicatorSequence(s); }
    uint16_t getOperationIndicatorSequence() const { return _message.getOperationIndicatorSequence(); }
    void clearOperationIndicator() { _message.clearOperationIndicator(); }

    // The sequence and the acknowledgment are set by separate calls but belong to the same
    // extension, and this tells whether it is present.
    bool hasMessageSequenceExtension() const { return _message.hasMessageSequenceExtension(); }
    void setMessageSequenceExtensionSequence(uint32_t s) { _message.setMessageSequenceExtensionSequence(s); }
    uint32_t getMessageSequenceExtensionSequence() const { return _message.getMessageSequenceExtensionSequence(); }
    void setMessageSequenceExtensionAcknowledgment(uint32_t a) {
        _message.setMessageSequenceExtensionAcknowledgment(a);
    }
    uint32_t getMessageSequenceExtensionAcknowledgment() const {
        return _message.getMessageSequenceExtensionAcknowledgment();
    }
    void clearMessageSequenceExtension() { _message.clearMessageSequenceExtension(); }

    // The total length of the message as stored in the message header, body included. It must not
    // be confused with _length below, which counts the headers alone.
    uint32_t getLength() const { return _message.getLength(); }

    // The bytes of all headers, extension headers included.
    uint32_t _length() const { return _protocol._length() + _message._length(); }
    // Prepares both structures for sending and writes nothing; the bytes leave in s_send.
    void _fix2send();
    // Stores the message's total length; returns it as stored, 4 more when a
    // jumbo frame header had to be added.
    uint32_t _fix_length2send(uint32_t length);
    // Checks nothing here; a malformed header shows itself as an exception from s_recv.
    void _validate4recv() {}

    void s_send(filter::ZyrpMessageIOFilter* io);
    // endOfStream is set when the stream ended cleanly before the protocol
    // header: no message follows.
    void s_recv(filter::ZyrpMessageIOFilter* io, bool* endOfStream);

    // The wire structures, for the message classes and their tests.
    const _struct::header::ZyrpStructProtocolHeader& protocolHeader() const { return _protocol; }
    // Gives write access past this class: a command type set through it does not update
    // _nonEncodedType, as setCommandType would.
    _struct::header::ZyrpStructMessageHeader& messageHeader() { return _message; }

private:
    // Private, so that headers come from createInstance, which reports a lack of memory as
    // SefoStdException and applies the session-layer flag.
    ZyrpMessageHeader() = default;
    bool _is(uint8_t type) const { return _message.getCommandType() == type; }

    // Sent and received in this order, the protocol header first.
    _struct::header::ZyrpStructProtocolHeader _protocol;
    _struct::header::ZyrpStructMessageHeader _message;
    // s_recv does not touch this, so on a newly created header that is then received it stays 0
    // until one of the setters is called.
    uint8_t _nonEncodedType = 0;
};

}  // namespace _zyr::proto::msg
