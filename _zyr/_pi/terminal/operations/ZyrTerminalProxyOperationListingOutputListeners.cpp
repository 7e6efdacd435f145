#include "_zyr/_pi/terminal/operations/ZyrTerminalProxyOperationListingOutputListeners.h"

#include "_zyr/_pi/terminal/ZyrTerminalProxyShared.h"
#include "_zyr/_pi/terminal/ZyrTerminalProxyTrace.h"
#include "_zyr/_pi/terminal/ZyrTerminalProxyUtility.h"
#include "_zyr/_pi/terminal/operations/ZyrTerminalProxyOperationContext.h"
#include "sefo/_std/ZyrpReasonCodes.h"
#include "sefo/rt/SefoException.h"

using _zyr::proto::msg::ZyrpReasonCodes;

namespace _zyr::_pi::terminal {

namespace {

// Throws when the sender refuses a value.
void sent(bool accepted, const char* tag, int line) {
    if (!accepted) throw sefo::_rt::SefoException(tag, line, "The sender refused the notification.");
}

// One notification under the stream's lock. The tools API's adapter lets a
// listener's exception through to the operation's thread, so none leaves
// here: a notification the client can no longer take ends the operation
// (the client has gone), never the engine.
template <class Body>
void forward(const char* tag, ZyrTerminalProxyOperationContext* stream, Body body) {
    if (stream == nullptr) return;
    try {
        {
            ZyrTerminalProxyDataSequence<ZyrTerminalProxyOperationContext> run(*stream);
            body();
        }
        return;
    } catch (const sefo::_rt::SefoException& e) {
        ZYRTP_TRACE(tag, "%s", e.what());
    } catch (const std::exception& e) {
        ZYRTP_TRACE(tag, "%s", e.what());
    }
    stream->onAbort(ZyrpReasonCodes::REASON_ABORT_BY_APP, false);
}

}  // namespace

void ZyrTerminalProxyListingNotifications::init(uint16_t termId, uint16_t opId, ZyrTerminalProxySender* sender,
                                                ZyrTerminalProxyOperationContext* stream) {
    _termId = termId;
    _opId = opId;
    _sender = sender;
    _stream = stream;
}

void ZyrTerminalProxyOperationListRawOutputListener::onStarted() {
    ZYRTP_TRACE(TAG, "started");
    forward(TAG, _stream,
            [&] { sent(ZyrTerminalProxyUtility::sendUint32(STARTED, _termId, _opId, _sender), TAG, __LINE__); });
}

void ZyrTerminalProxyOperationListRawOutputListener::onFileDetermined(uint32_t index, const std::string& host,
                                                                      uint16_t port, const std::string& path) {
    ZYRTP_TRACE(TAG, "determined : %u, %s:%u %s", index, host.c_str(), port, path.c_str());
    forward(TAG, _stream, [&] {
        sent(ZyrTerminalProxyUtility::sendUint32(FILE_DETERMINED, _termId, _opId, _sender), TAG, __LINE__);
        sent(ZyrTerminalProxyUtility::sendUint32(index, _termId, _opId, _sender), TAG, __LINE__);
        sent(ZyrTerminalProxyUtility::sendNTS(host, _termId, _opId, _sender), TAG, __LINE__);
        sent(ZyrTerminalProxyUtility::sendUint16(port, _termId, _opId, _sender), TAG, __LINE__);
        sent(ZyrTerminalProxyUtility::sendNTS(path, _termId, _opId, _sender), TAG, __LINE__);
    });
}

void ZyrTerminalProxyOperationListRawOutputListener::onLineTextNotified(const std::string& line,
                                                                        bool includeLineBreak) {
    ZYRTP_TRACE(TAG, "line : %s, %d", line.c_str(), includeLineBreak);
    forward(TAG, _stream, [&] {
        sent(ZyrTerminalProxyUtility::sendUint32(LINE, _termId, _opId, _sender), TAG, __LINE__);
        sent(ZyrTerminalProxyUtility::sendNTS(includeLineBreak ? line + "\n" : line, _termId, _opId, _sender), TAG,
             __LINE__);
    });
}

void ZyrTerminalProxyOperationListRawOutputListener::onEndOfLines() {
    ZYRTP_TRACE(TAG, "EoL");
    forward(TAG, _stream,
            [&] { sent(ZyrTerminalProxyUtility::sendUint32(END_OF_LINES, _termId, _opId, _sender), TAG, __LINE__); });
}

void ZyrTerminalProxyOperationListRawOutputListener::onExitNotified(uint16_t exitCode) {
    ZYRTP_TRACE(TAG, "Exit : %u", exitCode);
    forward(TAG, _stream, [&] {
        sent(ZyrTerminalProxyUtility::sendUint32(EXIT_WITH_CODE | exitCode, _termId, _opId, _sender), TAG, __LINE__);
    });
}

void ZyrTerminalProxyOperationListRawOutputListener::onExitNotified() {
    ZYRTP_TRACE(TAG, "Exit");
    forward(TAG, _stream,
            [&] { sent(ZyrTerminalProxyUtility::sendUint32(EXIT, _termId, _opId, _sender), TAG, __LINE__); });
}

void ZyrTerminalProxyOperationPrintWorkingDirectoryOutputListener::onWorkingDirectoryNotified(
    const std::string& directory) {
    forward(TAG, _stream, [&] {
        sent(ZyrTerminalProxyUtility::sendUint32(WORKING_DIRECTORY, _termId, _opId, _sender), TAG, __LINE__);
        sent(ZyrTerminalProxyUtility::sendNTS(directory, _termId, _opId, _sender), TAG, __LINE__);
    });
    ZYRTP_TRACE(TAG, "working_dir : %s", directory.c_str());
}

}  // namespace _zyr::_pi::terminal
