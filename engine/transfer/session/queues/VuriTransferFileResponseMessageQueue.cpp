#include "engine/transfer/session/queues/VuriTransferFileResponseMessageQueue.h"

#include "engine/protocol/framing/ZyrpReasonCodes.h"
#include "engine/protocol/messages/ZyrpMultipleFileResponseMessage.h"
#include "engine/protocol/messages/ZyrpSingleFileResponseMessage.h"
#include "engine/transfer/session/VuriTransferFileAnalysisInfo.h"
#include "sefo/io/SefoFileAttributes.h"

using _zyr::proto::msg::ZyrpReasonCodes;

namespace _zyr::driver::transfer::session::mq {

using _zyr::proto::msg::ZyrpMultipleFileResponseMessage;
using _zyr::proto::msg::ZyrpSingleFileResponseMessage;

namespace {
constexpr const char* CLAZZ = "_zyr::driver::_session::VuriTransferFileResponseMessageQueue";
}  // namespace

class VuriTransferFileResponseMessageQueue::Response : public ResponseWriter {
public:
    uint16_t reason = 0;
    uint64_t resumeSpec = 0;
    const sefo::io::SefoFileAttributes* attributes = nullptr;
    uint16_t deleteResultReason = 0;
    const VuriTransferFileAnalysisInfo* analysisInfo = nullptr;
    uint64_t acknowledgementSequence = 0;
    bool written = false;

    uint16_t getReason() const override { return reason; }
    void write(ZyrpMultipleFileResponseMessage& bundle) const override { _write(bundle); }
    void write(ZyrpSingleFileResponseMessage& single) const override { _write(single); }

private:
    // The two forms name the response flags' setter differently.
    static void setFlags(ZyrpMultipleFileResponseMessage& m, uint8_t f) { m.setResponseFlags(f); }
    static void setFlags(ZyrpSingleFileResponseMessage& m, uint8_t f) { m.setFlags(f); }

    template <class M>
    void _write(M& m) const {
        const uint8_t writtenFlag = written ? FLAG_WRITTEN_ : 0;
        if (reason != 0) {
            setFlags(m, static_cast<uint8_t>(FLAG_REJECTED_ | writtenFlag));
            m.setError(reason);
            if (reason == ZyrpReasonCodes::REASON_CONFIRM_RESUME ||
                reason == ZyrpReasonCodes::REASON_CONFIRM_RESUME_DIFFERENCE || reason == ZyrpReasonCodes::REASON_RESUME)
                m.setResumeSpec(resumeSpec);
        } else {
            setFlags(m, static_cast<uint8_t>(FLAG_ACCEPTED_ | writtenFlag));
            m.setAcknowledgementSequence(acknowledgementSequence);
        }
        if (attributes != nullptr && !attributes->empty())
            m.setFileStatFileAttributes(attributes->getType(), static_cast<uint16_t>(attributes->getLength()),
                                        attributes->getBufferPtr());
        if (deleteResultReason != 0) m.setFileStatDeleteResultReason(deleteResultReason);
        if (analysisInfo != nullptr && !analysisInfo->empty())
            m.setFileStatFileAnalysisInformation(analysisInfo->getType(),
                                                 static_cast<uint16_t>(analysisInfo->getLength()),
                                                 analysisInfo->getBufferPtr());
    }
};

VuriTransferFileResponseMessageQueue::VuriTransferFileResponseMessageQueue()
    : VuriSimpleFileResponseMessageQueue(CLAZZ) {}

bool VuriTransferFileResponseMessageQueue::offer(uint32_t fileSequence, uint16_t reason, uint64_t resumeSpec,
                                                 const sefo::io::SefoFileAttributes* attributes,
                                                 uint16_t deleteResultReason,
                                                 const VuriTransferFileAnalysisInfo* analysisInfo,
                                                 uint64_t acknowledgementSequence, bool written, bool sendNow) {
    Response response;
    response.reason = reason;
    response.resumeSpec = resumeSpec;
    response.attributes = attributes;
    response.deleteResultReason = deleteResultReason;
    response.analysisInfo = analysisInfo;
    response.acknowledgementSequence = acknowledgementSequence;
    response.written = written;
    return _offerResponse(fileSequence, sendNow, response);
}

}  // namespace _zyr::driver::transfer::session::mq
