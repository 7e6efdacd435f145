#pragma once

#include <cstdint>

#include "engine/protocol/bodies/file/ZyrpStructFileResponseExtensionBundle.h"
#include "engine/protocol/framing/ZyrpMessageFactory.h"
#include "engine/protocol/messages/ZyrpFileResponseMessage.h"
#include "engine/protocol/messages/ZyrpFileStatElementAccessors.h"
#include "engine/protocol/messages/ZyrpMultipleFileMessage.h"

namespace _zyr::proto::msg {

// FILE RESPONSE, multiple form (0x62): one answer per file, each a bundle
// of the file indicator (68), the file response (69) and, as set, an error
// (127), a resume spec (76) and a file stat (87).
class ZyrpMultipleFileResponseMessage
    : public ZyrpMultipleFileMessageOn<ZyrpFileResponseMessage, _struct::body::ZyrpStructFileResponseExtensionBundle>,
      public ZyrpMessageFactory<ZyrpMultipleFileResponseMessage> {
public:
    static constexpr uint8_t CMD_ = _struct::header::ZyrpStructMessageHeader::CMD_TYPE_FMRESP_;

    // A new, empty message to send.
    static ZyrpMultipleFileResponseMessage* createInstance() { return _create_to_send(false); }
    using ZyrpMessageFactory<ZyrpMultipleFileResponseMessage>::createInstance;

    uint64_t getNumberOfFileResponses() const override { return _count(); }
    void fixFileResponse() { _fix_element(); }

    ZYRP_ELEMENT_SET(setFileSequence, setSequence)
    ZYRP_ELEMENT_GET(getFileSequence, getSequence)
    ZYRP_ELEMENT_GET(hasResponseFlags, hasFlags)
    ZYRP_ELEMENT_SET(setResponseFlags, setFlags)
    ZYRP_ELEMENT_IF_CURRENT(clearResponseFlags, clearFlags)
    ZYRP_ELEMENT_SET(setAcknowledgementSequence, setAcknowledgementSequence)
    ZYRP_ELEMENT_IF_CURRENT(clearAcknowledgementSequence, clearAcknowledgementSequence)
    ZYRP_ELEMENT_GET(getAcknowledgementSequence, getAcknowledgementSequence)
    ZYRP_ELEMENT_GET(hasError, hasError)
    ZYRP_ELEMENT_SET(setError, setError)
    ZYRP_ELEMENT_IF_CURRENT(clearError, clearError)
    ZYRP_ELEMENT_GET(getErrorReason, getErrorReason)
    ZYRP_ELEMENT_GET(hasResumeSpec, hasResumeSpec)
    ZYRP_ELEMENT_SET(setResumeSpec, setResumeSpec)
    ZYRP_ELEMENT_IF_CURRENT(clearResumeSpec, clearResumeSpec)
    ZYRP_ELEMENT_GET(getResumeSpecPosition, getResumeSpecPosition)
    ZYRP_ELEMENT_FILE_STAT_ACCESSORS
    ZYRP_ELEMENT_SET(setFileStatFileAnalysisInformation, setFileStatFileAnalysisInformation)
    ZYRP_ELEMENT_GET(getFileStatFileAnalysisInformationType, getFileStatFileAnalysisInformationType)
    ZYRP_ELEMENT_GET(getFileStatFileAnalysisInformationLength, getFileStatFileAnalysisInformationLength)
    ZYRP_ELEMENT_GET(getFileStatFileAnalysisInformationPtr, getFileStatFileAnalysisInformationPtr)

private:
    friend ZyrpMessageFactory<ZyrpMultipleFileResponseMessage>;
    static constexpr const char* CLAZZ_ = "_zyr::proto::msg::ZyrpMultipleFileResponseMessage";

    explicit ZyrpMultipleFileResponseMessage(ZyrpMessageHeader* header)
        : ZyrpMultipleFileMessageOn(header, CLAZZ_, "Unknown next message body on MultipleFileResponseMessage.") {
        header->setCommandType(CMD_);
    }
};

}  // namespace _zyr::proto::msg
