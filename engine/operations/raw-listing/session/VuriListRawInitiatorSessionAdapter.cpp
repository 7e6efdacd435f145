#include "engine/operations/raw-listing/session/VuriListRawInitiatorSessionAdapter.h"

#include <chrono>

#include "engine/session/events/ZyrpTxUnitSizeSetupEvent.h"

namespace _zyr::driver::listraw::session {

VuriListRawInitiatorSessionAdapter::~VuriListRawInitiatorSessionAdapter() = default;

void VuriListRawInitiatorSessionAdapter::setMaximumNumberOfTextBlocks(uint32_t count) {
    std::lock_guard<std::mutex> guard(_lock);
    _maximumNumberOfTextBlocks = count;
    _texts.setMaximumNumberOfMessagesOnce(count);
}

bool VuriListRawInitiatorSessionAdapter::requestContentBlockSizeSetup(uint32_t size, uint32_t maximum) {
    {
        std::lock_guard<std::mutex> guard(_lock);
        _contentBlockSize = size;
        _texts.setMaximumSizeOfMessagesOnce(size);
    }
    return _eventQueue().offerBlockSizeSetup(size, maximum, _zyr::proto::evt::ZyrpTxUnitSizeSetupEvent::TYPE_CONTENT_);
}

bool VuriListRawInitiatorSessionAdapter::requestExitCode(uint16_t exitCode) {
    return _offer(__LINE__, [&] {
        // The last bundle leaves before the exit code, never after it.
        if (_texts.hasBuffered()) {
            _texts.flushBuffered();
            _wakeLocked();
        }
        return !_holdsExitCode() && _requests.offerExitCode(exitCode);
    });
}

void VuriListRawInitiatorSessionAdapter::waitForRequestExitCode(uint32_t microseconds) {
    std::unique_lock<std::mutex> lock(_lock);
    if (!_holdsExitCode()) return;
    const auto wait = static_cast<int32_t>(microseconds) < 1 ? DEFAULT_WAIT_USEC_ : microseconds;
    _cond.wait_for(lock, std::chrono::microseconds(wait));
}

void VuriListRawInitiatorSessionAdapter::_onTextBlock(VuriListRawInitiatorCallbacks& half, bool sent,
                                                      const _zyr::driver::_session::VuriTextBlock& block) {
    if (sent) {
        half.completeText(block.sequence, block.length, block.lineBreak);
    } else {
        half.failText(block.sequence, block.length, block.lineBreak);
    }
}

void VuriListRawInitiatorSessionAdapter::notifyRequest(RequestMessage* message) {
    if (message == nullptr) return;
    VuriListRawInitiatorCallbacks& half = _waitForHalf();
    _notifyPaths(*message, false, half);
    _notifyRequestOf(*message, half);
}

}  // namespace _zyr::driver::listraw::session
