#include "engine/operations/rename-link/VuriRenameLinkResponderSessionAdapter.h"

#include <chrono>

#include "engine/operations/rename-link/VuriRenameLinkHalves.h"
#include "engine/protocol/framing/ZyrpSignalMessage.h"
#include "engine/protocol/messages/ZyrpFileResponseMessage.h"
#include "engine/protocol/messages/ZyrpMultipleFileRequestMessage.h"
#include "engine/protocol/messages/ZyrpRequestMessage.h"
#include "engine/protocol/messages/ZyrpSingleFileRequestMessage.h"
#include "engine/runtime/ZyrpException.h"
#include "engine/session/ZyrpString.h"
#include "sefo/_std/log.h"
#include "sefo/rt/SefoIllegalStateException.h"
#include "sefo/rt/SefoNullPointerException.h"
#include "sefo/rt/string.h"

namespace _zyr::driver::renamelink::session {

using namespace _zyr::proto::msg;
using Self = VuriRenameLinkResponderSessionAdapter;
using W = VuriRenameLinkWire;

namespace {
constexpr const char* CLAZZ = Self::CLAZZ_;
constexpr uint32_t DEFAULT_WAIT_USEC = 16000;

// One element of a received rename or link file request, single or
// multiple, read by kind.
template <class M>
VuriRenameLinkFileRequest decode(VuriRenameLinkKind kind, const M& m, uint16_t abortReason,
                                 VuriRenameLinkResponderCallbacks& half) {
    const bool rename = kind == VuriRenameLinkKind::RENAME;
    const auto type = [&](uint8_t t) { return rename ? m.isRenameFileRequestType(t) : m.isLinkFileRequestType(t); };
    const auto flag = [&](uint8_t f) { return rename ? m.hasRenameFileRequestFlags(f) : m.hasLinkFileRequestFlags(f); };
    VuriRenameLinkFileRequest r;
    r.sequence = m.getFileSequence();
    r.sourceIndex = m.getSourceIndex();
    r.confirm = type(W::REQUEST_CONFIRM_);
    r.notify = type(W::REQUEST_NOTIFY_);
    r.requireInteractivePermission = flag(W::FLAG_INTERACTIVE_);
    r.targetExists = rename ? m.hasRenameFileRequestFlagsExtension(W::FLAG_EXTENSION_TARGET_EXISTS_)
                            : m.hasLinkFileRequestFlagsExtension(W::FLAG_EXTENSION_TARGET_EXISTS_);
    r.done = flag(W::FLAG_DONE_);
    r.asDirectory = flag(W::FLAG_AS_DIRECTORY_);
    // A link's not-as-a-directory bit also marks a destination directory.
    r.destinationAsDirectory = rename ? flag(W::FLAG_DESTINATION_AS_DIRECTORY_) : flag(W::FLAG_NOT_AS_DIRECTORY_);
    r.reason = abortReason;
    const uint8_t* bytes = rename ? m.getRenameFileRequestPathPtr() : m.getLinkFileRequestPathPtr();
    if (bytes != nullptr) {
        const uint16_t length = rename ? m.getRenameFileRequestPathLength() : m.getLinkFileRequestPathLength();
        const char separator = rename ? m.getRenameFileRequestPathSeparator() : m.getLinkFileRequestPathSeparator();
        r.path = half.invert(_zyr::proto::ZyrpString(length, bytes));
        if (separator != '/') {
            for (char& c : r.path) {
                if (c == separator) c = '/';
            }
        }
    }
    return r;
}
}  // namespace

Self::VuriRenameLinkResponderSessionAdapter(VuriRenameLinkKind kind, bool noMoreMessageSignal)
    : VuriFileOperationSessionAdapter(CLAZZ_, noMoreMessageSignal), _kind(kind) {}

Self::~VuriRenameLinkResponderSessionAdapter() = default;

void Self::setMaximumNumberOfFileResponses(uint32_t count) {
    std::lock_guard<std::mutex> guard(_lock);
    _responses.setMaximumNumberOfMessagesOnce(count);
}

void Self::setMaximumSizeOfFileResponses(uint32_t bytes) {
    std::lock_guard<std::mutex> guard(_lock);
    _responses.setMaximumSizeOfMessagesOnce(bytes);
}

bool Self::respondFile(uint32_t sequence, uint16_t reason) {
    return _offer(__LINE__, [&] { return _responses.offer(sequence, reason, false); });
}

void Self::waitForRespondFile(uint32_t microseconds) {
    std::unique_lock<std::mutex> lock(_lock);
    if (!_responses.isFull()) return;
    _cond.wait_for(lock, std::chrono::microseconds(microseconds == 0 ? DEFAULT_WAIT_USEC : microseconds));
}

void Self::flushFileResponses() {
    std::lock_guard<std::mutex> guard(_lock);
    if (isClosedForFurtherRequests()) return;
    _responses.flushBuffered();
    _cond.notify_all();
}

bool Self::hasRequestMessage() const {
    std::lock_guard<std::mutex> guard(_lock);
    return _requests.hasPathMessage();
}

bool Self::requestSource(const std::string& path) {
    return _offer(__LINE__, [&] { return _requests.offerPath(path); });
}

void Self::requestSourceFinished() {
    std::lock_guard<std::mutex> guard(_lock);
    if (isClosedForFurtherRequests()) return;
    _requests.offerPathsFinished();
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
    if (message == nullptr) return;
    _half();
}

void Self::failFileResponse(ZyrpFileResponseMessage* message) const {
    if (message == nullptr) return;
    _half();
    _SEFOLogInfo(CLAZZ, 0, __LINE__, "A file response was failed.");
}

void Self::notifyRequest(ZyrpRequestMessage* message) {
    if (message == nullptr) return;
    VuriRenameLinkResponderCallbacks& half = _waitForHalf();
    _notifyModuleControl(*message, half);
    half.notifyRequest(message->hasFlags(ZyrpRequestMessage::FLAGS_FIN_));
}

void Self::notifyFileRequest(ZyrpFileRequestMessage* message) {
    if (message == nullptr) throw sefo::_rt::SefoNullPointerException(CLAZZ, __LINE__);
    VuriRenameLinkResponderCallbacks& half = _waitForHalf();
    const auto deliver = [&](const VuriRenameLinkFileRequest& request) {
        _deliver([&] { half.notifyFileRequest(request); });
    };
    if (auto* single = dynamic_cast<ZyrpSingleFileRequestMessage*>(message)) {
        deliver(decode(_kind, *single, single->getAbortReason(), half));
    } else if (auto* multiple = dynamic_cast<ZyrpMultipleFileRequestMessage*>(message)) {
        for (multiple->resetIterator(); multiple->hasNext();) {
            multiple->next();
            deliver(decode(_kind, *multiple, multiple->hasFileAbort() ? multiple->getFileAbortReason() : 0, half));
        }
    } else {
        throw _zyr::proto::ZyrpException(CLAZZ, __LINE__, 0);
    }
}

}  // namespace _zyr::driver::renamelink::session
