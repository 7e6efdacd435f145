#include "engine/operations/mkd/session/VuriMakeDirectoryResponderSessionAdapter.h"

#include <chrono>

#include "engine/operations/mkd/VuriMakeDirectoryWire.h"
#include "engine/protocol/framing/ZyrpSignalMessage.h"
#include "engine/protocol/messages/ZyrpFileResponseMessage.h"
#include "engine/protocol/messages/ZyrpMultipleFileRequestMessage.h"
#include "engine/protocol/messages/ZyrpRequestMessage.h"
#include "engine/protocol/messages/ZyrpSingleFileRequestMessage.h"
#include "engine/runtime/ZyrpException.h"
#include "engine/session/ZyrpString.h"
#include "sefo/_std/log.h"
#include "sefo/rt/SefoNullPointerException.h"

namespace _zyr::driver::mkd::session {

using namespace _zyr::proto::msg;
using Self = VuriMakeDirectoryResponderSessionAdapter;
using W = VuriMakeDirectoryWire;

namespace {
constexpr const char* CLAZZ = Self::CLAZZ_;
constexpr uint32_t DEFAULT_WAIT_USEC = 16000;

// One element of a received directory report, single or multiple; a path
// written with another separator is read with '/'.
template <class M>
VuriMakeDirectoryRequest decode(const M& m, uint16_t abortReason, VuriMakeDirectoryResponderCallbacks& half) {
    VuriMakeDirectoryRequest r;
    r.sequence = m.getFileSequence();
    r.sourceIndex = m.getSourceIndex();
    r.notify = m.isMakeDirectoryRequestType(W::REQUEST_NOTIFY_);
    r.created = m.hasMakeDirectoryRequestFlags(W::FLAG_CREATED_);
    r.parentCreated = m.hasMakeDirectoryRequestFlags(W::FLAG_PARENT_CREATED_);
    r.alreadyExists = m.hasMakeDirectoryRequestFlags(W::FLAG_ALREADY_EXISTS_);
    r.reason = abortReason;
    const uint8_t* bytes = m.getMakeDirectoryRequestPathPtr();
    if (bytes != nullptr) {
        r.path = half.invert(_zyr::proto::ZyrpString(m.getMakeDirectoryRequestPathLength(), bytes));
        const char separator = m.getMakeDirectoryRequestPathSeparator();
        if (separator != '/' && separator != '\0') {
            for (char& c : r.path) {
                if (c == separator) c = '/';
            }
        }
    }
    return r;
}
}  // namespace

Self::VuriMakeDirectoryResponderSessionAdapter(bool noMoreMessageSignal)
    : VuriHalfSessionAdapter(CLAZZ_, noMoreMessageSignal) {}

Self::~VuriMakeDirectoryResponderSessionAdapter() = default;

bool Self::respondDirectoryToNotify(uint32_t sequence, uint16_t reason) {
    return _offer(__LINE__, [&] { return _responses.offer(sequence, reason, false); });
}

void Self::waitForRespondDirectory(uint32_t microseconds) {
    std::unique_lock<std::mutex> lock(_lock);
    if (!_responses.isFull()) return;
    _cond.wait_for(lock, std::chrono::microseconds(microseconds == 0 ? DEFAULT_WAIT_USEC : microseconds));
}

void Self::flushDirectoryResponses() {
    std::lock_guard<std::mutex> guard(_lock);
    if (isClosedForFurtherRequests()) return;
    _responses.flushBuffered();
    _cond.notify_all();
}

bool Self::hasRequestMessage() const {
    std::lock_guard<std::mutex> guard(_lock);
    return _requests.hasPathMessage();
}

bool Self::requestTarget(const std::string& path) {
    return _offer(__LINE__, [&] { return _requests.offerPath(path); });
}

void Self::requestTargetFinished() {
    std::lock_guard<std::mutex> guard(_lock);
    if (isClosedForFurtherRequests()) return;
    _requests.offerPathFinished();
    _cond.notify_all();
}

bool Self::requestModuleFinished(uint8_t module) {
    return _offer(__LINE__, [&] { return _requests.offerModuleFin(module); });
}

bool Self::isNotAnyMoreRequestesPerformed() const {
    std::lock_guard<std::mutex> guard(_lock);
    if (!isClosedForFurtherRequests()) return false;
    if (isNoTransportWorkAnyMore()) return true;
    return _signalQueue().size() == 0 && _responses.isEmpty() && !_responses.hasBuffered() && _requests.isEmpty();
}

void Self::nextMessage(ZyrpFileResponseMessage** fileResponse, ZyrpRequestMessage** request,
                       ZyrpSignalMessage** signal) {
    if (fileResponse == nullptr || request == nullptr) throw sefo::_rt::SefoNullPointerException(CLAZZ, __LINE__);
    std::lock_guard<std::mutex> guard(_lock);
    if (isSignalImmediately()) {
        _nextSignal(signal);
        delete _responses.poll();
        delete _requests.poll();
        _cond.notify_all();
        return;
    }
    auto* response = static_cast<ZyrpFileResponseMessage*>(_responses.poll());
    auto* req = static_cast<ZyrpRequestMessage*>(_requests.poll());
    if ((response == nullptr || response->isAfterSignal()) && (req == nullptr || req->isAfterSignal()))
        _nextSignal(signal);
    if (response != nullptr) *fileResponse = response;
    if (req != nullptr) *request = req;
    if (response != nullptr || req != nullptr) _cond.notify_all();
}

void Self::completeFileResponse(ZyrpFileResponseMessage* message) const {
    if (message != nullptr) _half();
}

void Self::failFileResponse(ZyrpFileResponseMessage* message) const {
    if (message == nullptr) return;
    _half();
    _SEFOLogInfo(CLAZZ, 0, __LINE__, "A file response was failed.");
}

void Self::notifyRequest(ZyrpRequestMessage* message) {
    if (message == nullptr) return;
    VuriMakeDirectoryResponderCallbacks& half = _waitForHalf();
    _notifyModuleControl(*message, half);
    half.notifyRequest(message->hasFlags(ZyrpRequestMessage::FLAGS_FIN_));
}

void Self::notifyFileRequest(ZyrpFileRequestMessage* message) {
    if (message == nullptr) throw sefo::_rt::SefoNullPointerException(CLAZZ, __LINE__);
    VuriMakeDirectoryResponderCallbacks& half = _waitForHalf();
    const auto deliver = [&](const VuriMakeDirectoryRequest& request) {
        _deliver([&] { half.notifyFileRequest(request); });
    };
    if (auto* single = dynamic_cast<ZyrpSingleFileRequestMessage*>(message)) {
        deliver(decode(*single, single->getAbortReason(), half));
    } else if (auto* multiple = dynamic_cast<ZyrpMultipleFileRequestMessage*>(message)) {
        for (multiple->resetIterator(); multiple->hasNext();) {
            multiple->next();
            deliver(decode(*multiple, multiple->hasFileAbort() ? multiple->getFileAbortReason() : 0, half));
        }
    } else {
        throw _zyr::proto::ZyrpException(CLAZZ, __LINE__, 0);
    }
}

}  // namespace _zyr::driver::mkd::session
