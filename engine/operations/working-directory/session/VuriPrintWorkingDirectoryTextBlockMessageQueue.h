#pragma once

#include <cstdint>

#include "engine/operations/VuriBundlingSupportedMessageQueue.h"
#include "engine/operations/working-directory/VuriPrintWorkingDirectoryText.h"

namespace _zyr::proto::msg {
class ZyrpMultipleTextBlockMessage;
}

namespace _zyr::driver {
class VuriInitiator;
}

namespace _zyr::driver::pwd::session::mq {

// The accepting side's working directory on its way out: each text one
// block (sequence 0, no flags, no footer separator, the text in the
// transfer encoding) of a multiple TEXT BLOCK (0x54), bundled up to the
// block and byte limits (with no block limit set every text travels in a
// message of its own, which is queued when the next text comes or at a
// flush). Used under its adapter's lock.
class VuriPrintWorkingDirectoryTextBlockMessageQueue
    : public _zyr::driver::_session::q::VuriBundlingSupportedMessageQueue {
public:
    static constexpr const char* CLAZZ_ =
        "_zyr::driver::pwd::session::mq::VuriPrintWorkingDirectoryTextBlockMessageQueue";

    ~VuriPrintWorkingDirectoryTextBlockMessageQueue() override;

    // The half whose convert turns a text into the transfer encoding.
    void setPrintWorkingDirectoryInitiator(_zyr::driver::VuriInitiator* half) { _half = half; }
    // False, the text not taken, when the queue is full; the caller keeps
    // its text either way. Before the half is set SefoIllegalStateException.
    bool offer(const VuriPrintWorkingDirectoryText& text);
    bool hasBuffered() const override { return _buffered != nullptr; }

protected:
    void _flushBuffered() override;

private:
    bool _isBundleFull() const;
    // Appends the text's block; the message's growth.
    uint32_t _addRequest(_zyr::proto::msg::ZyrpMultipleTextBlockMessage& message,
                         const VuriPrintWorkingDirectoryText& text);

    _zyr::driver::VuriInitiator* _half = nullptr;
    _zyr::proto::msg::ZyrpMultipleTextBlockMessage* _buffered = nullptr;
};

}  // namespace _zyr::driver::pwd::session::mq
