#pragma once

#include <cstdint>

#include "engine/protocol/bodies/file/ZyrpStructFileSyncResponseExtensionBundle.h"
#include "engine/protocol/framing/ZyrpMessageFactory.h"
#include "engine/protocol/messages/ZyrpFileSyncResponseMessage.h"
#include "engine/protocol/messages/ZyrpMultipleFileMessage.h"

namespace _zyr::proto::msg {

// FILE SYNC RESPONSE, multiple form (0x64): one answer per sync file, each
// a bundle of the file indicator (68), the file sync response (74) and,
// when set, an error (127).
class ZyrpMultipleFileSyncResponseMessage
    : public ZyrpMultipleFileMessageOn<ZyrpFileSyncResponseMessage,
                                       _struct::body::ZyrpStructFileSyncResponseExtensionBundle>,
      public ZyrpMessageFactory<ZyrpMultipleFileSyncResponseMessage> {
public:
    static constexpr uint8_t CMD_ = _struct::header::ZyrpStructMessageHeader::CMD_TYPE_FSMRESP_;

    // A new, empty message to send.
    static ZyrpMultipleFileSyncResponseMessage* createInstance() { return _create_to_send(false); }
    using ZyrpMessageFactory<ZyrpMultipleFileSyncResponseMessage>::createInstance;

    uint64_t getNumberOfFileResponses() const override { return _count(); }
    void fixFileResponse() { _fix_element(); }

    ZYRP_ELEMENT_SET(setFileSequence, setSequence)
    ZYRP_ELEMENT_GET(getFileSequence, getSequence)
    ZYRP_ELEMENT_GET(hasError, hasError)
    ZYRP_ELEMENT_SET(setError, setError)
    ZYRP_ELEMENT_IF_CURRENT(clearError, clearError)
    ZYRP_ELEMENT_GET(getErrorReason, getErrorReason)

private:
    friend ZyrpMessageFactory<ZyrpMultipleFileSyncResponseMessage>;
    static constexpr const char* CLAZZ_ = "_zyr::proto::msg::ZyrpMultipleFileSyncResponseMessage";

    explicit ZyrpMultipleFileSyncResponseMessage(ZyrpMessageHeader* header)
        : ZyrpMultipleFileMessageOn(header, CLAZZ_, "Unknown next message body on MultipleFileSyncResponseMessage.") {
        header->setCommandType(CMD_);
    }
};

}  // namespace _zyr::proto::msg
