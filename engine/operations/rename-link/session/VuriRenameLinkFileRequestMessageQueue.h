#pragma once
// The owning side's outgoing file requests of one type: confirm elements
// (the file's sequence, source index, path and flags) or notify elements
// (its sequence and whether it was done), gathered into multiple FILE
// REQUESTs up to the element and byte limits. Used under its adapter's lock.

#include <cstdint>

#include "engine/operations/queues/VuriFileRequestBundleMessageQueue.h"
#include "engine/operations/rename-link/VuriRenameLinkKind.h"

namespace _zyr::proto::msg {
class ZyrpMultipleFileRequestMessage;
}

namespace _zyr::driver {
template <class Statistics>
class VuriDriverHalf;
class VuriInitiatorStatistics;
}  // namespace _zyr::driver

namespace _zyr::driver::renamelink {
class VuriRenameLinkFile;
}

namespace _zyr::driver::renamelink::session::mq {

class VuriRenameLinkFileRequestMessageQueue : public _zyr::driver::_session::q::VuriFileRequestBundleMessageQueue {
public:
    using Half = _zyr::driver::VuriDriverHalf<_zyr::driver::VuriInitiatorStatistics>;

    VuriRenameLinkFileRequestMessageQueue(VuriRenameLinkKind kind, uint8_t requestType)
        : _kind(kind), _requestType(requestType) {}

    // The half that converts paths into the transfer encoding (confirm).
    void setHalf(Half* half) { _half = half; }
    // False when the queue is full.
    bool offer(const VuriRenameLinkFile& file, uint16_t reason);

private:
    // Writes the file's element into the message; the message's growth.
    uint32_t _addRequest(_zyr::proto::msg::ZyrpMultipleFileRequestMessage& message, const VuriRenameLinkFile& file,
                         uint16_t reason);

    const VuriRenameLinkKind _kind;
    const uint8_t _requestType;
    Half* _half = nullptr;
};

}  // namespace _zyr::driver::renamelink::session::mq
