#include "engine/operations/rename-link/VuriRenameLinkInitiatorSessionAdapter.h"

#include <atomic>
#include <chrono>

#include "engine/operations/rename-link/VuriRenameLinkHalves.h"
#include "engine/protocol/framing/ZyrpSignalMessage.h"
#include "engine/protocol/messages/ZyrpMultipleFileRequestMessage.h"
#include "engine/protocol/messages/ZyrpMultipleFileResponseMessage.h"
#include "engine/protocol/messages/ZyrpRequestMessage.h"
#include "engine/protocol/messages/ZyrpSingleFileResponseMessage.h"
#include "engine/runtime/ZyrpException.h"
#include "engine/session/ZyrpString.h"
#include "sefo/_std/log.h"
#include "sefo/rt/SefoIllegalStateException.h"
#include "sefo/rt/SefoNullPointerException.h"

namespace _zyr::driver::renamelink::session {

using namespace _zyr::proto::msg;
using Self = VuriRenameLinkInitiatorSessionAdapter;

namespace {
constexpr const char* CLAZZ = Self::CLAZZ_;
constexpr uint32_t DEFAULT_WAIT_USEC = 16000;
constexpr uint8_t RESPONSE_ACCEPTED = 0x01;
constexpr uint8_t RESPONSE_ERROR = 0x02;
constexpr uint8_t SOURCES_COMPLETE = 0x80;
}  // namespace

Self::VuriRenameLinkInitiatorSessionAdapter(VuriRenameLinkKind kind, bool noMoreMessageSignal)
    : VuriFileOperationSessionAdapter(CLAZZ_, noMoreMessageSignal),
      _confirm(kind, VuriRenameLinkWire::REQUEST_CONFIRM_),
      _notify(kind, VuriRenameLinkWire::REQUEST_NOTIFY_) {}

Self::~VuriRenameLinkInitiatorSessionAdapter() = default;

void Self::_onBind(VuriRenameLinkInitiatorCallbacks* half) {
    _confirm.setHalf(half);
}

void Self::setMaximumNumberOfFileRequests(uint32_t count) {
    std::lock_guard<std::mutex> guard(_lock);
    _confirm.setMaximumNumberOfMessagesOnce(count);
    _notify.setMaximumNumberOfMessagesOnce(count);
}

void Self::setMaximumSizeOfFileRequests(uint32_t bytes) {
    std::lock_guard<std::mutex> guard(_lock);
    _confirm.setMaximumSizeOfMessagesOnce(bytes);
    _notify.setMaximumSizeOfMessagesOnce(bytes);
}

bool Self::requestFileToConfirm(const VuriRenameLinkFile& file, uint16_t reason) {
    return _offer(__LINE__, [&] { return _confirm.offer(file, reason); });
}

bool Self::requestFileToNotify(const VuriRenameLinkFile& file, uint16_t reason) {
    return _offer(__LINE__, [&] { return _notify.offer(file, reason); });
}

bool Self::requestModuleFinished(uint8_t module) {
    return _offer(__LINE__, [&] { return _requests.offerModuleFin(module); });
}

void Self::_waitWhileFull(const mq::VuriRenameLinkFileRequestMessageQueue& queue, uint32_t microseconds) {
    std::unique_lock<std::mutex> lock(_lock);
    if (!queue.isFull()) return;
    _cond.wait_for(lock, std::chrono::microseconds(microseconds == 0 ? DEFAULT_WAIT_USEC : microseconds));
}

void Self::waitForRequestFileToConfirm(uint32_t microseconds) {
    _waitWhileFull(_confirm, microseconds);
}

void Self::waitForRequestFileToNotify(uint32_t microseconds) {
    _waitWhileFull(_notify, microseconds);
}

void Self::flushFileRequests() {
    std::lock_guard<std::mutex> guard(_lock);
    if (isClosedForFurtherRequests()) return;
    _confirm.flushBuffered();
    _notify.flushBuffered();
    _cond.notify_all();
}

bool Self::isNotAnyMoreRequestesPerformed() const {
    std::lock_guard<std::mutex> guard(_lock);
    if (!isClosedForFurtherRequests()) return false;
    if (isNoTransportWorkAnyMore()) return true;
    return _signalQueue().size() == 0 && _confirm.isEmpty() && !_confirm.hasBuffered() && _notify.isEmpty() &&
           !_notify.hasBuffered() && _requests.isEmpty();
}

ZyrpFileRequestMessage* Self::_pickFileRequest() {
    if (_confirm.isEmpty() && _notify.isEmpty()) return nullptr;
    mq::VuriRenameLinkFileRequestMessageQueue& first = (_pick % 2 == 0) ? _notify : _confirm;
    mq::VuriRenameLinkFileRequestMessageQueue& second = (_pick % 2 == 0) ? _confirm : _notify;
    ++_pick;
    return static_cast<ZyrpFileRequestMessage*>(first.isEmpty() ? second.poll() : first.poll());
}

void Self::nextMessage(ZyrpFileRequestMessage** fileRequest, ZyrpRequestMessage** request, ZyrpSignalMessage** signal) {
    if (fileRequest == nullptr || request == nullptr) throw sefo::_rt::SefoNullPointerException(CLAZZ, __LINE__);
    std::lock_guard<std::mutex> guard(_lock);
    if (isSignalImmediately()) {
        _nextSignal(signal);
        delete _pickFileRequest();
        delete _requests.poll();
        _cond.notify_all();
        return;
    }
    ZyrpFileRequestMessage* file = _pickFileRequest();
    auto* req = static_cast<ZyrpRequestMessage*>(_requests.poll());
    if ((file == nullptr || file->isAfterSignal()) && (req == nullptr || req->isAfterSignal())) _nextSignal(signal);
    if (file != nullptr) *fileRequest = file;
    if (req != nullptr) *request = req;
    if (file != nullptr || req != nullptr) _cond.notify_all();
}

void Self::completeFileRequest(ZyrpFileRequestMessage* message) const {
    if (message == nullptr) return;
    _half();
}

void Self::failFileRequest(ZyrpFileRequestMessage* message) const {
    if (message == nullptr) return;
    _half();
    _SEFOLogInfo(CLAZZ, 0, __LINE__, "A file request was failed.");
}

void Self::notifyRequest(ZyrpRequestMessage* message) {
    if (message == nullptr) return;
    VuriRenameLinkInitiatorCallbacks& half = _waitForHalf();
    if (message->hasSource()) {
        for (uint16_t i = 0; i < message->getNumberOfSourcePaths(); ++i) {
            half.notifyRequestSource(
                half.invert(_zyr::proto::ZyrpString(message->getSourcePathLength(i), message->getSourcePathPtr(i))));
        }
        if (message->hasSourceFlags(SOURCES_COMPLETE)) half.notifyRequestSourceFinished();
    }
    _notifyModuleControl(*message, half);
    half.notifyRequest(message->hasFlags(ZyrpRequestMessage::FLAGS_FIN_));
}

void Self::notifyFileResponse(ZyrpFileResponseMessage* message) {
    VuriRenameLinkInitiatorCallbacks& half = _waitForHalf();
    const auto deliver = [&](uint32_t sequence, bool error, bool accepted, uint16_t reason) {
        if (!error && !accepted) throw _zyr::proto::ZyrpException(CLAZZ, __LINE__, 0);
        _deliver([&] { half.notifyFileResponse(sequence, !error, error, error ? reason : 0); });
    };
    if (auto* single = dynamic_cast<ZyrpSingleFileResponseMessage*>(message)) {
        deliver(single->getFileSequence(), single->hasFlags(RESPONSE_ERROR), single->hasFlags(RESPONSE_ACCEPTED),
                single->getErrorReason());
    } else if (auto* multiple = dynamic_cast<ZyrpMultipleFileResponseMessage*>(message)) {
        for (multiple->resetIterator(); multiple->hasNext();) {
            multiple->next();
            deliver(multiple->getFileSequence(), multiple->hasResponseFlags(RESPONSE_ERROR),
                    multiple->hasResponseFlags(RESPONSE_ACCEPTED), multiple->getErrorReason());
        }
    } else {
        throw _zyr::proto::ZyrpException(CLAZZ, __LINE__, 0);
    }
}

}  // namespace _zyr::driver::renamelink::session
