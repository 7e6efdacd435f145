#include "engine/operations/working-directory/session/VuriPrintWorkingDirectoryInitiatorSessionAdapter.h"

#include <chrono>

#include "engine/protocol/messages/ZyrpMultipleTextBlockMessage.h"
#include "engine/protocol/messages/ZyrpSingleTextBlockMessage.h"
#include "engine/session/ZyrpTxUnitSizeSetupEvent.h"
#include "sefo/rt/SefoNullPointerException.h"

namespace _zyr::driver::pwd::session {

using _zyr::proto::msg::ZyrpMultipleTextBlockMessage;
using _zyr::proto::msg::ZyrpSingleTextBlockMessage;
using Self = VuriPrintWorkingDirectoryInitiatorSessionAdapter;

Self::~VuriPrintWorkingDirectoryInitiatorSessionAdapter() = default;

bool Self::requestHeaderBlockSizeSetup(uint32_t size, uint32_t maximum) {
    {
        std::lock_guard<std::mutex> guard(_lock);
        _headerBlockSize = size;
        _texts.setMaximumSizeOfMessagesOnce(size);
    }
    return _eventQueue().offerBlockSizeSetup(size, maximum, _zyr::proto::evt::ZyrpTxUnitSizeSetupEvent::TYPE_HEADER_);
}

bool Self::requestText(const VuriPrintWorkingDirectoryText& text) {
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
    _wakeLocked();
}

void Self::shutdownTextBlocks(bool wait) {
    std::unique_lock<std::mutex> lock(_lock);
    if (isClosedForFurtherRequests()) return;
    _texts.noFurtherOffer();
    _wakeLocked();
    if (!wait) return;
    // Every take by the session and the transport's end notify the
    // condition; the bound only guards against a change nobody told of.
    while (!_texts.isEmpty() && !isNoTransportWorkAnyMore() && !isClosedForFurtherRequests())
        _cond.wait_for(lock, std::chrono::microseconds(DEFAULT_WAIT_USEC_));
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
        _wakeLocked();
        return;
    }
    if (textBlock == nullptr || request == nullptr) throw sefo::_rt::SefoNullPointerException(_clazz, __LINE__);
    auto* text = static_cast<TextBlockMessage*>(_texts.poll());
    // The text first: a REQUEST waits while a TEXT BLOCK is still queued
    // or being filled.
    RequestMessage* req = nullptr;
    if (text == nullptr && _texts.isEmpty() && !_texts.hasBuffered())
        req = static_cast<RequestMessage*>(_requests.poll());
    if ((text == nullptr || text->isAfterSignal()) && (req == nullptr || req->isAfterSignal())) _nextSignal(signal);
    if (text != nullptr) *textBlock = text;
    if (req != nullptr) *request = req;
    if (text != nullptr || req != nullptr || (signal != nullptr && *signal != nullptr)) _wakeLocked();
}

template <class Each>
void Self::_eachBlock(TextBlockMessage& message, Each&& each) {
    if (auto* single = dynamic_cast<ZyrpSingleTextBlockMessage*>(&message)) {
        each(single->getTextBlockSequence(), single->getTextBlockTextLength());
    } else if (auto* multiple = dynamic_cast<ZyrpMultipleTextBlockMessage*>(&message)) {
        for (multiple->resetIterator(); multiple->hasNext();) {
            multiple->next();
            each(multiple->getTextBlockSequence(), multiple->getTextBlockTextLength());
        }
    }
}

void Self::completeTextBlock(TextBlockMessage* message) {
    if (message == nullptr) return;
    VuriPrintWorkingDirectoryInitiatorCallbacks& half = _half();
    _eachBlock(*message, [&](uint32_t sequence, uint16_t length) { half.completeText(sequence, length); });
}

void Self::failTextBlock(TextBlockMessage* message) {
    if (message == nullptr) return;
    VuriPrintWorkingDirectoryInitiatorCallbacks& half = _half();
    _eachBlock(*message, [&](uint32_t sequence, uint16_t length) { half.failText(sequence, length); });
}

void Self::notifyRequest(RequestMessage* message) {
    if (message == nullptr) return;
    VuriPrintWorkingDirectoryInitiatorCallbacks& half = _waitForHalf();
    _notifyModuleControl(*message, half);
    half.notifyRequest(message->hasFlags(RequestMessage::FLAGS_FIN_));
    // The session answers a FIN itself.
    if (message->hasFlags(RequestMessage::FLAGS_FIN_)) _wakeSender();
}

}  // namespace _zyr::driver::pwd::session
