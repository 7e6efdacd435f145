#include "engine/operations/working-directory/session/VuriPrintWorkingDirectoryResponderSessionAdapter.h"

#include "engine/protocol/messages/ZyrpMultipleTextBlockMessage.h"
#include "engine/protocol/messages/ZyrpSingleTextBlockMessage.h"
#include "engine/session/ZyrpString.h"
#include "sefo/rt/SefoIllegalArgumentException.h"
#include "sefo/rt/SefoNullPointerException.h"

namespace _zyr::driver::pwd::session {

using _zyr::proto::msg::ZyrpMultipleTextBlockMessage;
using _zyr::proto::msg::ZyrpSingleTextBlockMessage;
using Self = VuriPrintWorkingDirectoryResponderSessionAdapter;

Self::~VuriPrintWorkingDirectoryResponderSessionAdapter() = default;

bool Self::requestModuleFinished(uint8_t module) {
    return _offer(__LINE__, [&] { return _requests.offerModuleFin(module); });
}

bool Self::isNotAnyMoreRequestesPerformed() const {
    std::lock_guard<std::mutex> guard(_lock);
    if (!isClosedForFurtherRequests()) return false;
    if (isNoTransportWorkAnyMore()) return true;
    return _signalQueue().size() == 0 && _requests.isEmpty();
}

void Self::nextMessage(RequestMessage** request, SignalMessage** signal) {
    std::lock_guard<std::mutex> guard(_lock);
    if (isSignalImmediately()) {
        _nextSignal(signal);
        delete _requests.poll();
        _wakeLocked();
        return;
    }
    if (request == nullptr) throw sefo::_rt::SefoNullPointerException(_clazz, __LINE__);
    auto* req = static_cast<RequestMessage*>(_requests.poll());
    if (req == nullptr || req->isAfterSignal()) _nextSignal(signal);
    if (req != nullptr) *request = req;
    if (req != nullptr || (signal != nullptr && *signal != nullptr)) _wakeLocked();
}

void Self::notifyRequest(RequestMessage* message) {
    if (message == nullptr) return;
    VuriPrintWorkingDirectoryResponderCallbacks& half = _waitForHalf();
    _notifyModuleControl(*message, half);
    half.notifyRequest(message->hasFlags(RequestMessage::FLAGS_FIN_));
    // The session answers a FIN itself.
    if (message->hasFlags(RequestMessage::FLAGS_FIN_)) _wakeSender();
}

void Self::notifyTextBlock(TextBlockMessage* message) {
    if (message == nullptr) return;
    VuriPrintWorkingDirectoryResponderCallbacks& half = _waitForHalf();
    const auto deliver = [&](uint32_t sequence, uint16_t length, const uint8_t* bytes) {
        if (length != 0 && bytes == nullptr) throw sefo::_rt::SefoIllegalArgumentException(_clazz, __LINE__);
        VuriPrintWorkingDirectoryText text;
        text.sequence = static_cast<uint16_t>(sequence);
        if (length != 0) text.text = half.invert(_zyr::proto::ZyrpString(length, bytes));
        _deliver([&] { half.notifyText(text); });
    };
    if (auto* single = dynamic_cast<ZyrpSingleTextBlockMessage*>(message)) {
        deliver(single->getTextBlockSequence(), single->getTextBlockTextLength(), single->getTextBlockTextPtr());
    } else if (auto* multiple = dynamic_cast<ZyrpMultipleTextBlockMessage*>(message)) {
        for (multiple->resetIterator(); multiple->hasNext();) {
            multiple->next();
            deliver(multiple->getTextBlockSequence(), multiple->getTextBlockTextLength(),
                    multiple->getTextBlockTextPtr());
        }
    }
}

}  // namespace _zyr::driver::pwd::session
