// The session handler's plain services to the session, the operations and
// the stages: user and directories, descriptions, the session event,
// pausing, the string converter and the identity switch of the accepting
// side.
#include <exception>
#include <string>

#include "engine/protocol/framing/filters/ZyrpMessageIOFilter.h"
#include "engine/protocol/interaction/notices/ZyrpSessionEvent.h"
#include "engine/protocol/security/auth-handlers/ZyrpSessionServerCertHandler.h"
#include "engine/session/channels/ZyrpSessionPrimaryChannel.h"
#include "engine/session/handler/ZyrpSessionHandler.h"
#include "engine/session/properties/ZyrpSessionProperties.h"

namespace _zyr::proto {

// --- Queries

const std::string& ZyrpSessionHandler::getUsername() const {
    return _checkProps().getUsername();
}

const std::string& ZyrpSessionHandler::getHomeDirectory() const {
    return _checkProps().getUserHomeDirectory();
}

const std::string& ZyrpSessionHandler::getWorkingDirectory() const {
    return _checkProps().getWorkingDirectory();
}

void ZyrpSessionHandler::queryTransportEndPointDescription(std::string& protocol, std::string& local,
                                                           std::string& foreign) const {
    if (_primaryChannel != nullptr) _primaryChannel->queryTransportEndPointDescription(protocol, local, foreign);
}

void ZyrpSessionHandler::queryLoginUsernameDescription(std::string& text) const {
    _checkProps().queryLoginUsernameDescription(text, false);
}

void ZyrpSessionHandler::querySessionEvent(interaction::ZyrpSessionEvent& event) const {
    event.reset();
    std::string cipher;
    try {
        if (_encryptionFilter != nullptr) {
            cipher = _encryptionFilter->getCipherAlgorithm();
            if (_encryptionFilter->hasMac()) cipher += "/" + _encryptionFilter->getMacAlgorithm();
        }
    } catch (const std::exception&) {
        // The event stays empty when the filter cannot describe itself.
        return;
    }
    event.setEncryptionCipher(cipher);
    if (_security.sessServerCertHandler() != nullptr) _security.sessServerCertHandler()->querySessionEvent(event);
}

// --- Services

void ZyrpSessionHandler::pause() {
    _pauseHandler.pause(true);
    _wakeWaiters();
}

void ZyrpSessionHandler::unpause() {
    // The session may have ended the pause already, when the operation that
    // asked for it was unloaded before its resume came through.
    _pauseHandler.endLocalPause();
    _wakeWaiters();
}

msg::ZyrpNopMessage* ZyrpSessionHandler::transportSleeping(uint32_t idle, ZyrpKeepAliveSender* sender) {
    return _pauseHandler.transportIdling(idle, sender);
}

void ZyrpSessionHandler::setStringConverter(ZyrpSessionStringConverter* converter) {
    _operationManager.setStringConverter(converter);
}

void ZyrpSessionHandler::applyAccessRights() {
    _privilegeSeparationManager.applyAccessRights();
    _operationManager.onPrivilegeSeparationPerformed();
}

void ZyrpSessionHandler::revertAccessRights() {
    _privilegeSeparationManager.revertAccessRights();
    _operationManager.onPrivilegeSeparationReverted();
}

bool ZyrpSessionHandler::isPrivileged() const {
    return _privilegeSeparationManager.isPrivileged();
}

void ZyrpSessionHandler::createPerformProcessSeparation(int& out, int tcp, int kelv, int webSocket, bool isKelv,
                                                        bool isWebSocket) {
    _privilegeSeparationManager.createPerformProcessSeparation(&out, tcp, kelv, webSocket, isKelv, isWebSocket);
}

void ZyrpSessionHandler::onProcessSeparationFinished() {
    _privilegeSeparationManager.onProcessSeparationFinished();
}

void ZyrpSessionHandler::waitForProcessTerminated() {
    _privilegeSeparationManager.waitForProcessTerminated();
}

}  // namespace _zyr::proto
