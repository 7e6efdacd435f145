#include "engine/operations/raw-listing/session/VuriListRawInitiatorSessionAdapter.h"

#include <chrono>

#include "engine/operations/raw-listing/VuriListRawWire.h"
#include "engine/protocol/messages/ZyrpMultipleTextBlockMessage.h"
#include "engine/protocol/messages/ZyrpSingleTextBlockMessage.h"
#include "engine/session/ZyrpTxUnitSizeSetupEvent.h"
#include "sefo/rt/SefoNullPointerException.h"

namespace _zyr::driver::listraw::session {

using namespace _zyr::proto::msg;
using W = VuriListRawWire;
using Self = VuriListRawInitiatorSessionAdapter;

namespace {

bool hasLineBreak(bool flagged, uint8_t footer) {
    return flagged && footer == W::TEXT_FOOTER_LINE_BREAK_;
}

}  // namespace

Self::~VuriListRawInitiatorSessionAdapter() = default;

void Self::setMaximumNumberOfTextBlocks(uint32_t count) {
    std::lock_guard<std::mutex> guard(_lock);
    _maximumNumberOfTextBlocks = count;
    _texts.setMaximumNumberOfMessagesOnce(count);
}

bool Self::requestContentBlockSizeSetup(uint32_t size, uint32_t maximum) {
    {
        std::lock_guard<std::mutex> guard(_lock);
        _contentBlockSize = size;
        _texts.setMaximumSizeOfMessagesOnce(size);
    }
    return _eventQueue().offerBlockSizeSetup(size, maximum, _zyr::proto::evt::ZyrpTxUnitSizeSetupEvent::TYPE_CONTENT_);
}

bool Self::requestText(const VuriListRawText& text) {
    return _offer(__LINE__, [&] { return _texts.offer(text); });
}

void Self::waitForRequestText(uint32_t microseconds) {
    std::unique_lock<std::mutex> lock(_lock);
    if (!_texts.isFull()) return;
    _cond.wait_for(lock, std::chrono::microseconds(microseconds == 0 ? DEFAULT_WAIT_USEC_ : microseconds));
}

void Self::flushTextBlockRequests() {
    std::lock_guard<std::mutex> guard(_lock);
    if (isClosedForFurtherRequests()) return;
    _texts.flushBuffered();
    _cond.notify_all();
}

void Self::shutdownTextBlocks(bool wait) {
    std::unique_lock<std::mutex> lock(_lock);
    if (isClosedForFurtherRequests()) return;
    _texts.noFurtherOffer();
    _cond.notify_all();
    while (wait && !isNoTransportWorkAnyMore() && !_texts.isEmpty())
        _cond.wait_for(lock, std::chrono::microseconds(DEFAULT_WAIT_USEC_));
}

bool Self::requestExitCode(uint16_t exitCode) {
    return _offer(__LINE__, [&] {
        // The last bundle leaves before the exit code, never after it.
        if (_texts.hasBuffered()) {
            _texts.flushBuffered();
            _cond.notify_all();
        }
        return !_holdsExitCode() && _requests.offerExitCode(exitCode);
    });
}

void Self::waitForRequestExitCode(uint32_t microseconds) {
    std::unique_lock<std::mutex> lock(_lock);
    if (!_holdsExitCode()) return;
    const auto wait = static_cast<int32_t>(microseconds) < 1 ? DEFAULT_WAIT_USEC_ : microseconds;
    _cond.wait_for(lock, std::chrono::microseconds(wait));
}

bool Self::requestModuleFinished(uint8_t module) {
    return _offer(__LINE__, [&] { return _requests.offerModuleFin(module); });
}

bool Self::isNotAnyMoreRequestesPerformed() const {
    std::lock_guard<std::mutex> guard(_lock);
    if (!isClosedForFurtherRequests()) return false;
    if (isNoTransportWorkAnyMore()) return true;
    return _signalQueue().size() == 0 && _texts.isEmpty() && !_texts.hasBuffered() && _requests.isEmpty();
}

void Self::nextMessage(TextBlockMessage** textBlock, RequestMessage** request, SignalMessage** signal) {
    std::lock_guard<std::mutex> guard(_lock);
    if (isSignalImmediately()) {
        _nextSignal(signal);
        delete _texts.poll();
        delete _requests.poll();
        _cond.notify_all();
        return;
    }
    if (textBlock == nullptr || request == nullptr) throw sefo::_rt::SefoNullPointerException(_clazz, __LINE__);
    auto* text = static_cast<TextBlockMessage*>(_texts.poll());
    auto* req = static_cast<RequestMessage*>(_requests.poll());
    if ((text == nullptr || text->isAfterSignal()) && (req == nullptr || req->isAfterSignal())) _nextSignal(signal);
    if (text != nullptr) *textBlock = text;
    if (req != nullptr) *request = req;
    if (text != nullptr || req != nullptr) _cond.notify_all();
}

void Self::_eachBlock(TextBlockMessage* message,
                      void (VuriListRawInitiatorCallbacks::*report)(uint32_t, uint16_t, bool)) {
    if (message == nullptr) return;
    VuriListRawInitiatorCallbacks& half = _half();
    if (auto* single = dynamic_cast<ZyrpSingleTextBlockMessage*>(message)) {
        (half.*report)(
            single->getTextBlockSequence(), single->getTextBlockTextLength(),
            hasLineBreak(single->hasTextBlockFlags(W::TEXT_LINE_BREAK_), single->getTextBlockFooterSeparator()));
    } else if (auto* multiple = dynamic_cast<ZyrpMultipleTextBlockMessage*>(message)) {
        for (multiple->resetIterator(); multiple->hasNext();) {
            multiple->next();
            (half.*report)(multiple->getTextBlockSequence(), multiple->getTextBlockTextLength(),
                           hasLineBreak(multiple->hasTextBlockFlags(W::TEXT_LINE_BREAK_),
                                        multiple->getTextBlockFooterSeparator()));
        }
    }
}

void Self::notifyRequest(RequestMessage* message) {
    if (message == nullptr) return;
    VuriListRawInitiatorCallbacks& half = _waitForHalf();
    _notifyPaths(*message, false, half);
    _notifyModuleControl(*message, half);
    half.notifyRequest(message->hasFlags(RequestMessage::FLAGS_FIN_));
}

}  // namespace _zyr::driver::listraw::session
