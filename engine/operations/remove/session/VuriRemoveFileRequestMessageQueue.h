#pragma once
// The owning side's outgoing remove requests of one type: confirm elements
// (the entry's sequence, target index, path and flags) or notify elements
// (its sequence and whether it and its parent were removed).

#include <cstdint>

#include "engine/operations/queues/VuriFileRequestBundleMessageQueue.h"
#include "engine/operations/remove/VuriRemoveFile.h"

namespace _zyr::driver {
template <class Statistics>
class VuriDriverHalf;
class VuriInitiatorStatistics;
}  // namespace _zyr::driver

namespace _zyr::driver::remove::session {

class VuriRemoveFileRequestMessageQueue : public _zyr::driver::_session::q::VuriFileRequestBundleMessageQueue {
public:
    using Half = _zyr::driver::VuriDriverHalf<_zyr::driver::VuriInitiatorStatistics>;

    explicit VuriRemoveFileRequestMessageQueue(uint8_t requestType);
    ~VuriRemoveFileRequestMessageQueue() override;

    // The half that converts paths into the transfer encoding (confirm).
    void setHalf(Half* half) { _half = half; }
    // False when the queue is full.
    bool offer(const VuriRemoveFile& file, uint16_t reason);

private:
    // Writes the entry's element into the message; the message's growth.
    uint32_t _addRequest(_zyr::proto::msg::ZyrpMultipleFileRequestMessage& message, const VuriRemoveFile& file,
                         uint16_t reason);

    const uint8_t _requestType;
    Half* _half = nullptr;
};

}  // namespace _zyr::driver::remove::session
