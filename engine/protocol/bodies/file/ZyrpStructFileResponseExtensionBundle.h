#pragma once

#include <cstddef>
#include <cstdint>

#include "engine/protocol/bodies/datachunk/ZyrpStructFileIndicatorExtensionBody.h"
#include "engine/protocol/bodies/datachunk/ZyrpStructOptionalBody.h"
#include "engine/protocol/bodies/datachunk/ZyrpStructOrderedBundle.h"
#include "engine/protocol/bodies/file/ZyrpStructErrorMember.h"
#include "engine/protocol/bodies/file/ZyrpStructFileResponseExtensionBody.h"
#include "engine/protocol/bodies/file/ZyrpStructFileResumeSpecExtensionBody.h"
#include "engine/protocol/bodies/file/ZyrpStructFileStatMember.h"
#include "engine/protocol/bodies/file/ZyrpStructSourceIndexMember.h"

namespace _zyr::proto::msg::_struct::body {

// One file's answer in a multiple FILE RESPONSE: the file indicator (68),
// the file response (69), then when set an error (127), a resume spec
// (76), a source indicator (78) and a file stat (87), sent in that order and
// accepted in any.
class ZyrpStructFileResponseExtensionBundle : public ZyrpStructOrderedBundle,
                                              public ZyrpStructErrorMember,
                                              public ZyrpStructSourceIndexMember,
                                              public ZyrpStructFileStatMember {
public:
    static constexpr uint8_t CODE_ = ZyrpStructFileIndicatorExtensionBody::CODE_;

    ZyrpStructFileResponseExtensionBundle();

    void setSequence(uint32_t sequence) { _fileIndicator.setSequence(sequence); }
    uint32_t getSequence() const { return _fileIndicator.getSequence(); }

    bool hasFlags(uint8_t f) const { return _fileResponse.hasFlags(f); }
    void setFlags(uint8_t f) { _fileResponse.setFlags(f); }
    void clearFlags(uint8_t f) { _fileResponse.clearFlags(f); }
    void setAcknowledgementSequence(uint64_t sequence) { _fileResponse.setAcknowledgementSequence(sequence); }
    void clearAcknowledgementSequence() { _fileResponse.clearAcknowledgementSequence(); }
    uint64_t getAcknowledgementSequence() const { return _fileResponse.getAcknowledgementSequence(); }

    bool hasResumeSpec() const { return _resumeSpec.has(); }
    void setResumeSpec(uint64_t position) { _resumeSpec.make(_clazz, __LINE__).setPosition(position); }
    void clearResumeSpec() { _resumeSpec.clear(); }
    uint64_t getResumeSpecPosition() const {
        return _resumeSpec.get(&ZyrpStructFileResumeSpecExtensionBody::getPosition);
    }

    // The file indicator must name 69 next (ZyrpStructException); then the
    // optional bodies in any order, a repeated code replacing the earlier
    // body. The count read.
    size_t s_recv(filter::ZyrpMessageIOFilter* io);

private:
    void _members(Members& out) override;

    ZyrpStructFileIndicatorExtensionBody _fileIndicator;
    ZyrpStructFileResponseExtensionBody _fileResponse;
    ZyrpStructOptionalBody<ZyrpStructFileResumeSpecExtensionBody> _resumeSpec;
};

}  // namespace _zyr::proto::msg::_struct::body
