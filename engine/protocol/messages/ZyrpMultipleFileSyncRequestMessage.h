#pragma once

#include <cstdint>

#include "engine/protocol/bodies/file/ZyrpStructFileSyncRequestExtensionBundle.h"
#include "engine/protocol/framing/ZyrpMessageFactory.h"
#include "engine/protocol/messages/ZyrpFileSyncRequestMessage.h"
#include "engine/protocol/messages/ZyrpMultipleFileMessage.h"

namespace _zyr::proto::msg {

// FILE SYNC REQUEST, multiple form (0x44): one question per sync file, each
// a bundle of the file indicator (68), the file sync request (73) and, when
// set, an abort (126). A value an element refuses is ZyrpMessageException
// with the refusal as cause.
class ZyrpMultipleFileSyncRequestMessage
    : public ZyrpMultipleFileMessageOn<ZyrpFileSyncRequestMessage,
                                       _struct::body::ZyrpStructFileSyncRequestExtensionBundle>,
      public ZyrpMessageFactory<ZyrpMultipleFileSyncRequestMessage> {
public:
    static constexpr uint8_t CMD_ = _struct::header::ZyrpStructMessageHeader::CMD_TYPE_FSMREQ_;

    // A new, empty message to send.
    static ZyrpMultipleFileSyncRequestMessage* createInstance() { return _create_to_send(false); }
    using ZyrpMessageFactory<ZyrpMultipleFileSyncRequestMessage>::createInstance;

    uint64_t getNumberOfFileRequests() const override { return _count(); }
    void fixFileSyncRequest() { _fix_element(); }

    ZYRP_ELEMENT_SET(setFileSequence, setSequence)
    ZYRP_ELEMENT_GET(getFileSequence, getSequence)
    ZYRP_ELEMENT_GET(isType, isType)
    ZYRP_ELEMENT_SET_WRAPPED(setType, setType)
    ZYRP_ELEMENT_SET_WRAPPED(clearType, clearType)
    ZYRP_ELEMENT_GET(hasFlags, hasFlags)
    ZYRP_ELEMENT_SET_WRAPPED(setFlags, setFlags)
    ZYRP_ELEMENT_SET_WRAPPED(clearFlags, clearFlags)
    ZYRP_ELEMENT_SET_WRAPPED(setPath, setPath)
    ZYRP_ELEMENT_GET(getPathSeparator, getPathSeparator)
    ZYRP_ELEMENT_GET(getPathLength, getPathLength)
    ZYRP_ELEMENT_GET(getPathPtr, getPathPtr)
    ZYRP_ELEMENT_GET(hasFileAbort, hasAbort)
    ZYRP_ELEMENT_SET(setFileAbortReason, setAbortReason)
    ZYRP_ELEMENT_GET(getFileAbortReason, getAbortReason)
    ZYRP_ELEMENT_IF_CURRENT(clearFileAbort, clearAbort)

private:
    friend ZyrpMessageFactory<ZyrpMultipleFileSyncRequestMessage>;
    static constexpr const char* CLAZZ_ = "_zyr::proto::msg::ZyrpMultipleFileSyncRequestMessage";

    explicit ZyrpMultipleFileSyncRequestMessage(ZyrpMessageHeader* header)
        : ZyrpMultipleFileMessageOn(header, CLAZZ_, "Unknown next message body on MultipleFileSyncRequestMessage.") {
        header->setCommandType(CMD_);
    }
};

}  // namespace _zyr::proto::msg
