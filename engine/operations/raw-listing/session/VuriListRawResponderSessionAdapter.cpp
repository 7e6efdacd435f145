#include "engine/operations/raw-listing/session/VuriListRawResponderSessionAdapter.h"

#include "engine/operations/raw-listing/VuriListRawText.h"
#include "engine/operations/raw-listing/VuriListRawWire.h"
#include "engine/protocol/messages/ZyrpMultipleTextBlockMessage.h"
#include "engine/protocol/messages/ZyrpSingleTextBlockMessage.h"
#include "engine/runtime/ZyrpException.h"
#include "engine/session/ZyrpString.h"
#include "sefo/rt/SefoIllegalArgumentException.h"
#include "sefo/rt/SefoNullPointerException.h"

namespace _zyr::driver::listraw::session {

using namespace _zyr::proto::msg;
using W = VuriListRawWire;
using Self = VuriListRawResponderSessionAdapter;

namespace {

// One received text block as a text of the half's.
template <class M>
void addBlock(const M& m, VuriListRawResponderCallbacks& half, std::vector<VuriListRawText>& texts, const char* clazz) {
    const uint16_t length = m.getTextBlockTextLength();
    const uint8_t* bytes = m.getTextBlockTextPtr();
    if (length != 0 && bytes == nullptr) throw sefo::_rt::SefoIllegalArgumentException(clazz, __LINE__);
    std::string text = length == 0 ? std::string() : half.invert(_zyr::proto::ZyrpString(length, bytes));
    const bool lineBreak =
        m.hasTextBlockFlags(W::TEXT_LINE_BREAK_) && m.getTextBlockFooterSeparator() == W::TEXT_FOOTER_LINE_BREAK_;
    texts.emplace_back(static_cast<uint16_t>(m.getTextBlockSequence()), std::move(text), lineBreak);
}

}  // namespace

Self::~VuriListRawResponderSessionAdapter() = default;

bool Self::hasRequestMessage() const {
    std::lock_guard<std::mutex> guard(_lock);
    return _requests.hasPathMessage();
}

bool Self::requestPath(const std::string& path) {
    return _offer(__LINE__, [&] { return _requests.offerPath(path); });
}

void Self::requestPathFinished() {
    std::lock_guard<std::mutex> guard(_lock);
    if (isClosedForFurtherRequests()) return;
    _requests.offerPathFinished();
}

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
        _cond.notify_all();
        return;
    }
    if (request == nullptr) throw sefo::_rt::SefoNullPointerException(_clazz, __LINE__);
    auto* req = static_cast<RequestMessage*>(_requests.poll());
    if (req == nullptr || req->isAfterSignal()) _nextSignal(signal);
    if (req != nullptr) {
        *request = req;
        _cond.notify_all();
    }
}

void Self::notifyRequest(RequestMessage* message) {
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

void Self::notifyTextBlock(TextBlockMessage* message) {
    if (message == nullptr) return;
    VuriListRawResponderCallbacks& half = _waitForHalf();
    std::vector<VuriListRawText> texts;
    if (auto* single = dynamic_cast<ZyrpSingleTextBlockMessage*>(message)) {
        addBlock(*single, half, texts, _clazz);
    } else if (auto* multiple = dynamic_cast<ZyrpMultipleTextBlockMessage*>(message)) {
        texts.reserve(multiple->getNumberOfTextBlocks());
        for (multiple->resetIterator(); multiple->hasNext();) {
            multiple->next();
            addBlock(*multiple, half, texts, _clazz);
        }
    }
    if (!texts.empty()) half.notifyTexts(texts);
}

}  // namespace _zyr::driver::listraw::session
