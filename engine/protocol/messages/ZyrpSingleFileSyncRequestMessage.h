#pragma once

#include <cstdint>
#include <memory>

#include "engine/protocol/bodies/file/ZyrpStructFileSyncRequestExtensionBody.h"
#include "engine/protocol/framing/ZyrpMessageFactory.h"
#include "engine/protocol/messages/ZyrpFileSyncRequestMessage.h"
#include "engine/protocol/messages/ZyrpSingleFileMessage.h"

namespace _zyr::proto::msg {

// FILE SYNC REQUEST, single form (0x43): the fixed part with the file
// sequence, then the file sync request body (73) when set. The setters make
// the body on first use; a value the body refuses is logged as an internal
// error and raised as ZyrpMessageException with the body's refusal as
// cause.
class ZyrpSingleFileSyncRequestMessage : public ZyrpSingleFileMessageOn<ZyrpFileSyncRequestMessage>,
                                         public ZyrpMessageFactory<ZyrpSingleFileSyncRequestMessage> {
public:
    static constexpr uint8_t CMD_ = _struct::header::ZyrpStructMessageHeader::CMD_TYPE_FSREQ_;

    using SyncRequest = _struct::body::ZyrpStructFileSyncRequestExtensionBody;

    // Around a received header, which it owns from then on, or around a
    // new one with the file sequence to send.
    using ZyrpMessageFactory<ZyrpSingleFileSyncRequestMessage>::createInstance;

    uint64_t getNumberOfFileRequests() const override { return 1; }

    bool isType(uint8_t type) const { return _request && _request->isType(type); }
    void setType(uint8_t type);
    void clearType();
    bool hasFlags(uint8_t f) const { return _request && _request->hasFlags(f); }
    void setFlags(uint8_t f);
    void clearFlags(uint8_t f);
    void setPath(char separator, uint16_t length, const void* bytes);
    signed char getPathSeparator() const { return _request ? _request->getPathSeparator() : 0; }
    uint16_t getPathLength() const { return _request ? _request->getPathLength() : 0; }
    const uint8_t* getPathPtr() const { return _request ? _request->getPathPtr() : nullptr; }

private:
    friend ZyrpMessageFactory<ZyrpSingleFileSyncRequestMessage>;
    static constexpr const char* CLAZZ_ = "_zyr::proto::msg::ZyrpSingleFileSyncRequestMessage";

    explicit ZyrpSingleFileSyncRequestMessage(ZyrpMessageHeader* header, uint32_t fileSequence = 0);
    // f on the body, made on first use.
    template <class F>
    void _onBody(int line, F&& f);

    void _describe_chain(ZyrpMessageBodyChain& chain) override { chain.single(SyncRequest::CODE_, _request); }
    void _trace() const override;

    std::unique_ptr<SyncRequest> _request;
};

}  // namespace _zyr::proto::msg
