#include "engine/operations/raw-listing/session/VuriListRawResponderSessionAdapter.h"

#include <vector>

#include "engine/operations/raw-listing/VuriListRawText.h"
#include "engine/operations/raw-listing/VuriListRawWire.h"
#include "engine/runtime/ZyrpException.h"

namespace _zyr::driver::listraw::session {

using W = VuriListRawWire;

VuriListRawResponderSessionAdapter::~VuriListRawResponderSessionAdapter() = default;

bool VuriListRawResponderSessionAdapter::hasRequestMessage() const {
    std::lock_guard<std::mutex> guard(_lock);
    return _requests.hasPathMessage();
}

bool VuriListRawResponderSessionAdapter::requestPath(const std::string& path) {
    return _offer(__LINE__, [&] { return _requests.offerPath(path); });
}

void VuriListRawResponderSessionAdapter::requestPathFinished() {
    std::lock_guard<std::mutex> guard(_lock);
    if (isClosedForFurtherRequests()) return;
    _requests.offerPathFinished();
}

void VuriListRawResponderSessionAdapter::notifyRequest(RequestMessage* message) {
    if (message == nullptr) return;
    VuriListRawResponderCallbacks& half = _waitForHalf();
    _notifyModuleControl(*message, half);
    const bool fin = message->hasFlags(RequestMessage::FLAGS_FIN_);
    if (message->hasFinFlags(W::FIN_EXIT_CODE_)) {
        if (fin) throw _zyr::proto::ZyrpException(_clazz, __LINE__, 0);
        _deliver([&] { half.notifyExitCode(message->getFinExitCode()); });
    } else if (fin) {
        half.notifyRequest(true);
    }
}

void VuriListRawResponderSessionAdapter::notifyTextBlock(TextBlockMessage* message) {
    std::vector<VuriListRawText> texts;
    VuriListRawResponderCallbacks* to = nullptr;
    _eachText(message, [&](VuriListRawResponderCallbacks& half, uint16_t sequence, std::string text, bool lineBreak) {
        to = &half;
        texts.emplace_back(sequence, std::move(text), lineBreak);
    });
    if (!texts.empty()) to->notifyTexts(texts);
}

}  // namespace _zyr::driver::listraw::session
