#pragma once

#include <cstdint>
#include <memory>

#include "engine/protocol/bodies/file/ZyrpStructErrorMember.h"
#include "engine/protocol/bodies/file/ZyrpStructFileSyncResponseExtensionBody.h"
#include "engine/protocol/bodies/operation/ZyrpStructErrorExtensionBody.h"
#include "engine/protocol/framing/ZyrpMessageFactory.h"
#include "engine/protocol/messages/ZyrpFileSyncResponseMessage.h"
#include "engine/protocol/messages/ZyrpSingleFileMessage.h"
#include "sefo/_std/log.h"

namespace _zyr::proto::msg {

// FILE SYNC RESPONSE, single form (0x63): the fixed part with the file
// sequence, then the file sync response (74, only ever received) and the
// error (127) as present, taken in either order on receipt.
class ZyrpSingleFileSyncResponseMessage : public ZyrpSingleFileMessageOn<ZyrpFileSyncResponseMessage>,
                                          public ZyrpMessageFactory<ZyrpSingleFileSyncResponseMessage>,
                                          public _struct::body::ZyrpStructErrorMember {
public:
    static constexpr uint8_t CMD_ = _struct::header::ZyrpStructMessageHeader::CMD_TYPE_FSRESP_;

    using SyncResponse = _struct::body::ZyrpStructFileSyncResponseExtensionBody;

    // Around a received header, which it owns from then on, or around a
    // new one with the file sequence to send.
    using ZyrpMessageFactory<ZyrpSingleFileSyncResponseMessage>::createInstance;

    uint64_t getNumberOfFileResponses() const override { return 1; }

private:
    friend ZyrpMessageFactory<ZyrpSingleFileSyncResponseMessage>;
    static constexpr const char* CLAZZ_ = "_zyr::proto::msg::ZyrpSingleFileSyncResponseMessage";

    explicit ZyrpSingleFileSyncResponseMessage(ZyrpMessageHeader* header, uint32_t fileSequence = 0)
        : ZyrpSingleFileMessageOn(header, fileSequence, CLAZZ_,
                                  "Unknown next message body on ZyrpSingleFileSyncResponseMessage."),
          ZyrpStructErrorMember(CLAZZ_) {
        header->setCommandType(CMD_);
    }

    void _describe_chain(ZyrpMessageBodyChain& chain) override {
        chain.single(SyncResponse::CODE_, _response);
        chain.single(_struct::body::ZyrpStructErrorExtensionBody::CODE_, _error.slot());
    }
    void _trace() const override { _SEFOVLogDebug(CLAZZ_, 0, __LINE__, "[%02x]", _nextBody); }

    std::unique_ptr<SyncResponse> _response;
};

}  // namespace _zyr::proto::msg
