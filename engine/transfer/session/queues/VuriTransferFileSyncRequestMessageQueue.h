#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "engine/protocol/messages/ZyrpMultipleFileSyncRequestMessage.h"
#include "engine/transfer/session/queues/VuriTransferBundlingMessageQueue.h"

namespace _zyr::driver {
class VuriStringConverter;
}
namespace _zyr::proto {
class ZyrpString;
}

namespace _zyr::driver::transfer::session::mq {

// The receiving side's questions about destination paths when mirroring:
// each the sync file's sequence, its specifier in the session's encoding
// and the abort reason when there is one, or a notice (type 1), gathered in
// one multiple FILE SYNC REQUEST up to the maximum number and size.
class VuriTransferFileSyncRequestMessageQueue
    : public VuriTransferBundlingMessageQueue<_zyr::proto::msg::ZyrpMultipleFileSyncRequestMessage> {
public:
    static constexpr uint8_t TYPE_NOTIFY_ = 1;

    VuriTransferFileSyncRequestMessageQueue();

    // The receiving driver's converter of paths into the session's
    // encoding; without one an offer throws SefoIllegalStateException.
    void setStringConverter(const VuriStringConverter* converter) { _converter = converter; }

    // False, changing nothing, when the queue is full.
    virtual bool offer(uint32_t sequence, const std::string& specifier, uint16_t abortReason);
    virtual bool offerNotify(uint32_t sequence, const std::string& specifier, uint16_t abortReason);
    // The specifier in the session's encoding, as an element carries it.
    std::unique_ptr<_zyr::proto::ZyrpString> pathOf(const std::string& specifier) const;

private:
    bool _offer(uint32_t sequence, const std::string& specifier, uint16_t abortReason, bool notify);

    const VuriStringConverter* _converter = nullptr;
};

}  // namespace _zyr::driver::transfer::session::mq
