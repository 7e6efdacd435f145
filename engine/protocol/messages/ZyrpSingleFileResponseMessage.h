#pragma once

#include <cstdint>
#include <memory>

#include "engine/protocol/bodies/file/ZyrpStructErrorMember.h"
#include "engine/protocol/bodies/file/ZyrpStructFileResponse.h"
#include "engine/protocol/bodies/file/ZyrpStructFileResumeSpecExtensionBody.h"
#include "engine/protocol/bodies/file/ZyrpStructFileStatMember.h"
#include "engine/protocol/framing/message-kinds/ZyrpBodyChainMessage.h"
#include "engine/protocol/framing/ZyrpCreate.h"
#include "engine/protocol/framing/ZyrpMessageFactory.h"
#include "engine/protocol/messages/ZyrpFileResponseMessage.h"

namespace _zyr::proto::msg {

// FILE RESPONSE, single form (0x61): the answer for one file. A 9-byte
// fixed part (first body code, flags, two reserved bytes, the file
// sequence, a reserved byte) and the 15-byte response element, then the
// bodies error (127), resume spec (76) and file stat (87) as present, taken
// in any order on receipt.
class ZyrpSingleFileResponseMessage : public ZyrpBodyChainMessageOn<ZyrpFileResponseMessage>,
                                      public ZyrpMessageFactory<ZyrpSingleFileResponseMessage>,
                                      public _struct::body::ZyrpStructErrorMember,
                                      public _struct::body::ZyrpStructFileStatMember {
public:
    static constexpr uint8_t CMD_ = _struct::header::ZyrpStructMessageHeader::CMD_TYPE_FRESP_;
    static constexpr uint32_t FIXED_BYTES_ = 9;

    using ResumeSpec = _struct::body::ZyrpStructFileResumeSpecExtensionBody;

    // A new answer to send for the file of fileSequence.
    static ZyrpSingleFileResponseMessage* createInstance(uint32_t fileSequence);
    using ZyrpMessageFactory<ZyrpSingleFileResponseMessage>::createInstance;

    uint64_t getNumberOfFileResponses() const override { return 1; }
    uint32_t getFileSequence() const { return _fileSequence; }
    void _set_file_seq(uint32_t s) { _fileSequence = s; }

    // The response element's flags.
    bool hasFlags(uint8_t f) const { return _response.hasFlags(f); }
    void setFlags(uint8_t f) { _response.setFlags(f); }
    void clearFlags(uint8_t f) { _response.clearFlags(f); }
    void setAcknowledgementSequence(uint64_t s) { _response.setAcknowledgementSequence(s); }
    void clearAcknowledgementSequence() { _response.clearAcknowledgementSequence(); }
    uint64_t getAcknowledgementSequence() const { return _response.getAcknowledgementSequence(); }

    bool hasResumeSpec() const { return _resumeSpec != nullptr; }
    void setResumeSpec(uint64_t position) { ensureOwned(_resumeSpec, CLAZZ_, __LINE__).setPosition(position); }
    void clearResumeSpec() { _resumeSpec.reset(); }
    uint64_t getResumeSpecPosition() const { return _resumeSpec ? _resumeSpec->getPosition() : 0; }

    void setFileStatDeleteResultReason(uint16_t reason) { setDeleteResultReason(reason); }
    uint16_t getFileStatDeleteResultReason() const { return getDeleteResultReason(); }

private:
    friend ZyrpMessageFactory<ZyrpSingleFileResponseMessage>;
    static constexpr const char* CLAZZ_ = "_zyr::proto::msg::ZyrpSingleFileResponseMessage";

    explicit ZyrpSingleFileResponseMessage(ZyrpMessageHeader* header);

    void _describe_chain(ZyrpMessageBodyChain& chain) override;
    uint32_t _fixed_length() const override { return FIXED_BYTES_ + _struct::body::ZyrpStructFileResponse::LEN_; }
    void _send_fixed(filter::ZyrpMessageIOFilter* io) override;
    void _recv_fixed(filter::ZyrpMessageIOFilter* io, ZyrpPayloadBudget& budget) override;
    void _trace() const override;

    uint8_t _fixedFlags = 0;
    uint32_t _fileSequence = 0;
    _struct::body::ZyrpStructFileResponse _response;
    std::unique_ptr<ResumeSpec> _resumeSpec;
};

}  // namespace _zyr::proto::msg
