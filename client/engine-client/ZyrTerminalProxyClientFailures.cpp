// The engine client's failure helpers.
#include "client/engine-client/ZyrTerminalProxyClient.h"

#include <QCoreApplication>

#include "client/engine-client/KobFileSystemException.h"
#include "client/shell/VeskUtility.h"
#include "sefo/_std/ZyrpReasonCodes.h"

namespace zyrtpc {

using R = _zyr::proto::msg::ZyrpReasonCodes;

namespace {

std::string composed(const std::string& message, const std::string& reasonText, const std::string& detail) {
    std::string text = message;
    if (!reasonText.empty()) text += "\n\n" + reasonText;
    if (!detail.empty()) text += "\n\n" + detail;
    return text;
}

}  // namespace

bool ZyrTerminalProxyClient::isDisconnectingReason(uint16_t reason) {
    switch (reason) {
        case R::REASON_IDLE_TIMEOUT:
        case R::REASON_SESSION_ABORTED:
        case R::REASON_BUSY:
        case R::REASON_CONNECTION_FAILURE:
        case R::REASON_NET_UNAVAIL:
            return true;
        default:
            return false;
    }
}

void ZyrTerminalProxyClient::throwFatal(const std::string& message, bool disconnected) {
    throw fs::KobFileSystemException(message, disconnected);
}

void ZyrTerminalProxyClient::throwFatal(const std::string& message, uint8_t exitCode, uint16_t reason) {
    throw fs::KobFileSystemException(composed(message, makeErrorMessage(exitCode, reason), std::string()),
                                     isDisconnectingReason(reason));
}

// The exception of a dead engine-client thread carries the user's
// paragraph before the channel's own words ("IPC receiver is finished
// unexpectedly."): every window that catches a failure shows the
// exception's text, and this is the one place that gives each of them the
// user's words for it; the engine-loss box shows the channel's words as its
// detail.
std::string ZyrTerminalProxyClient::engineGoneText(const std::string& technical, bool unanswered) {
    // The user's paragraph in the user's language; the channel's words stay
    // as they are.
    const QString happened =
        unanswered ? QCoreApplication::translate("ZyrTerminalProxyClient",
                                                 "The transfer engine of this session stopped answering, so the "
                                                 "session ended.")
                   : QCoreApplication::translate("ZyrTerminalProxyClient",
                                                 "The transfer engine of this session stopped unexpectedly, so the "
                                                 "session ended.");
    return composed(happened.toStdString(), technical, std::string());
}

void ZyrTerminalProxyClient::throwEngineGone(const std::string& technical, bool unanswered) {
    throw fs::KobFileSystemException(engineGoneText(technical, unanswered), true);
}

void ZyrTerminalProxyClient::throwError(const std::string& message) {
    throw fs::KobFileSystemException(message, false);
}

void ZyrTerminalProxyClient::throwError(const std::string& message, uint8_t exitCode, uint16_t reason, bool shortForm) {
    throwError(message, exitCode, reason, std::string(), shortForm);
}

void ZyrTerminalProxyClient::throwError(const std::string& message, uint8_t exitCode, uint16_t reason,
                                        const std::string& detail, bool shortForm) {
    throw fs::KobFileSystemException(composed(message, _makeErrorMessage(exitCode, reason, shortForm), detail),
                                     isDisconnectingReason(reason));
}

std::string ZyrTerminalProxyClient::makeErrorMessage(uint8_t exitCode, uint16_t reason) {
    return _makeErrorMessage(exitCode, reason, false);
}

std::string ZyrTerminalProxyClient::_makeErrorMessage(uint8_t, uint16_t reason, bool shortForm) {
    return VeskUtility::formatTStringErrorReason(reason, shortForm);
}

}  // namespace zyrtpc
