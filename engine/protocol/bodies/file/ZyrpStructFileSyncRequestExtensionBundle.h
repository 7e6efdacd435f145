#pragma once

#include <cstddef>
#include <cstdint>

#include "engine/protocol/bodies/datachunk/ZyrpStructFileIndicatorExtensionBody.h"
#include "engine/protocol/bodies/datachunk/ZyrpStructOptionalBody.h"
#include "engine/protocol/bodies/datachunk/ZyrpStructOrderedBundle.h"
#include "engine/protocol/bodies/file/ZyrpStructAbortMember.h"
#include "engine/protocol/bodies/file/ZyrpStructFileSyncRequestExtensionBody.h"

namespace _zyr::proto::msg::_struct::body {

// One file's question in a multiple FILE SYNC REQUEST: the file indicator
// (68), the file sync request (73) and, when set, an abort (126).
class ZyrpStructFileSyncRequestExtensionBundle : public ZyrpStructOrderedBundle, public ZyrpStructAbortMember {
public:
    static constexpr uint8_t CODE_ = ZyrpStructFileIndicatorExtensionBody::CODE_;

    ZyrpStructFileSyncRequestExtensionBundle();

    void setSequence(uint32_t sequence) { _fileIndicator.setSequence(sequence); }
    uint32_t getSequence() const { return _fileIndicator.getSequence(); }

    bool isType(uint8_t type) const { return _request.isType(type); }
    void setType(uint8_t type) { _request.setType(type); }
    void clearType() { _request.clearType(); }
    bool hasFlags(uint8_t f) const { return _request.hasFlags(f); }
    void setFlags(uint8_t f) { _request.setFlags(f); }
    void clearFlags(uint8_t f) { _request.clearFlags(f); }
    void setPath(char separator, uint16_t length, const void* bytes) { _request.setPath(separator, length, bytes); }
    signed char getPathSeparator() const { return _request.getPathSeparator(); }
    uint16_t getPathLength() const { return _request.getPathLength(); }
    const uint8_t* getPathPtr() const { return _request.getPathPtr(); }

    // The file indicator must name 73 next ("Internal error." and
    // ZyrpStructException); at most one abort is read. The count read.
    size_t s_recv(filter::ZyrpMessageIOFilter* io);

private:
    void _members(Members& out) override;

    ZyrpStructFileIndicatorExtensionBody _fileIndicator;
    ZyrpStructFileSyncRequestExtensionBody _request;
};

}  // namespace _zyr::proto::msg::_struct::body
