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
    explicit Response(const Answer& given) : answer(given) {}

    const Answer& answer;

    uint16_t getReason() const override { return answer.reason; }
    void write(ZyrpMultipleFileResponseMessage& bundle) const override { _write(bundle); }
    void write(ZyrpSingleFileResponseMessage& single) const override { _write(single); }

private:
    // The two forms name the response flags' setter differently.
    static void setFlags(ZyrpMultipleFileResponseMessage& m, uint8_t f) { m.setResponseFlags(f); }
    static void setFlags(ZyrpSingleFileResponseMessage& m, uint8_t f) { m.setFlags(f); }

    template <class M>
    void _write(M& m) const {
        const uint8_t writtenFlag = answer.written ? FLAG_WRITTEN_ : 0;
        const uint16_t reason = answer.reason;
        if (reason != 0) {
            setFlags(m, static_cast<uint8_t>(FLAG_REJECTED_ | writtenFlag));
            m.setError(reason);
            if (reason == ZyrpReasonCodes::REASON_CONFIRM_RESUME ||
                reason == ZyrpReasonCodes::REASON_CONFIRM_RESUME_DIFFERENCE || reason == ZyrpReasonCodes::REASON_RESUME)
                m.setResumeSpec(answer.resumeSpec);
        } else {
            setFlags(m, static_cast<uint8_t>(FLAG_ACCEPTED_ | writtenFlag));
            m.setAcknowledgementSequence(answer.acknowledgementSequence);
        }
        const sefo::io::SefoFileAttributes* attributes = answer.attributes;
        if (attributes != nullptr && !attributes->empty())
            m.setFileStatFileAttributes(attributes->getType(), static_cast<uint16_t>(attributes->getLength()),
                                        attributes->getBufferPtr());
        if (answer.deleteResultReason != 0) m.setFileStatDeleteResultReason(answer.deleteResultReason);
        const VuriTransferFileAnalysisInfo* analysis = answer.analysis;
        if (analysis != nullptr && !analysis->empty())
            m.setFileStatFileAnalysisInformation(analysis->getType(), static_cast<uint16_t>(analysis->getLength()),
                                                 analysis->getBufferPtr());
    }
};

VuriTransferFileResponseMessageQueue::VuriTransferFileResponseMessageQueue()
    : VuriSimpleFileResponseMessageQueue(CLAZZ) {}

bool VuriTransferFileResponseMessageQueue::offer(const Answer& answer, bool sendNow) {
    const Response response(answer);
    return _offerResponse(answer.sequence, sendNow, response);
}

bool VuriTransferFileResponseMessageQueue::offer(uint32_t fileSequence, uint16_t reason, uint64_t resumeSpec,
                                                 const sefo::io::SefoFileAttributes* attributes,
                                                 uint16_t deleteResultReason,
                                                 const VuriTransferFileAnalysisInfo* analysisInfo,
                                                 uint64_t acknowledgementSequence, bool written, bool sendNow) {
    return offer({.sequence = fileSequence,
                  .reason = reason,
                  .resumeSpec = resumeSpec,
                  .attributes = attributes,
                  .deleteResultReason = deleteResultReason,
                  .analysis = analysisInfo,
                  .acknowledgementSequence = acknowledgementSequence,
                  .written = written},
                 sendNow);
}

}  // namespace _zyr::driver::transfer::session::mq
