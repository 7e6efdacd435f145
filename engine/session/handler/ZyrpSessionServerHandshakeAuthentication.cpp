// The accepting side's take of a REQUEST during the negotiation: the
// client's abort or its answer to the challenge, verified by the back end
// with a bounded number of tries, and the authenticated user's home and
// working directories.
#include <memory>
#include <string>
#include <vector>

#include "engine/protocol/framing/ZyrpReasonCodes.h"
#include "engine/protocol/messages/ZyrpRequestMessage.h"
#include "engine/protocol/security/ZyrpAccessRights.h"
#include "engine/protocol/security/ZyrpPrivilegeSeparationUmask.h"
#include "engine/protocol/security/ZyrpProtectedKeyManager.h"
#include "engine/protocol/security/versions/ZyrpProtocolVersionUtility.h"
#include "engine/protocol/security/auth-handlers/ZyrpServerSessionClientAuthHandler.h"
#include "engine/runtime/ZyrFile.h"
#include "engine/runtime/ZyrpException.h"
#include "engine/runtime/ZyrsaAuthException.h"
#include "engine/session/channels/ZyrpSessionChannelHandler.h"
#include "engine/session/handler/ZyrpSessionHandler.h"
#include "engine/session/operations/ZyrpSessionOperationHandler.h"
#include "engine/session/properties/ZyrpSessionProperties.h"
#include "sefo/_std/log.h"
#include "sefo/rt/SefoIllegalStateException.h"

namespace _zyr::proto {

using _zyr::proto::ZyrpProtocolVersionUtility;
using msg::ZyrpReasonCodes;
using msg::ZyrpRequestMessage;

namespace {
constexpr const char* CLAZZ = ZyrpSessionHandler::CLASS_NAME_;
}  // namespace

void ZyrpSessionServerHandshake::_notifyRequestOnNegotiation(ZyrpRequestMessage* request) {
    if (request == nullptr) return;
    ZyrpSessionProperties& properties = _session._checkProps();
    properties.setPeerProtocolVersion(request->getProtocolVersion());
    if (request->hasAbort() && ZyrpReasonCodes::isFailure(request->getAbortReason())) {
        _session._setAbortReasonOnNegotiation(request->getAbortReason());
        if (_session.supportsAuthenticationRetry() &&
            request->getAbortReason() == ZyrpReasonCodes::REASON_AUTH_FAILED) {
            _session._finishAuthentication(false);
        }
        _session._finishNegotiation(false);
        _SEFOLogInfo(CLAZZ, 0, __LINE__,
                     "A request to the server on negotiation has an error. So it was finished in failure.");
    } else if (_session._handshakeMessageCount >= 2) {
        if (_session._handshakeMessageCount == 2 && _session._hasNegotiatingProtocolVersion) {
            _session._setValidatedProtocolVersion(_session._negotiatingProtocolVersion);
        }
        _performAuthenticationOnRequestNotified(request);
    }
    _session._messageEventListenerOnNotified(request);
}

void ZyrpSessionServerHandshake::_performAuthenticationOnRequestNotified(ZyrpRequestMessage* request) {
    _SEFOLogDebug(CLAZZ, 0, __LINE__, "perform_auth_on_req_notified ...");
    if (_session._authenticationFinished) {
        _SEFOLogDebug(CLAZZ, 0, __LINE__, "perform_auth_on_req_notified skipped [auth_already_performed].");
        return;
    }
    if (!_session._authenticationRequired) {
        _session._finishAuthentication(true);
        _SEFOLogDebug(CLAZZ, 0, __LINE__, "perform_auth_on_req_notified done (anonymous).");
        return;
    }
    if (!_session._onChallenge) {
        _SEFOLogInfo(CLAZZ, 0, __LINE__, "Unexpected state on authentication.");
        _SEFOLogDebug(CLAZZ, 0, __LINE__, "perform_auth_on_req_notified skipped [not_on_challenge].");
        throw ZyrpException(CLAZZ, __LINE__, ZyrpReasonCodes::REASON_PROTO_ERROR);
    }
    if (_session._security.servSessClientAuthHandler() == nullptr) {
        _SEFOLogDebug(CLAZZ, 0, __LINE__, "perform_auth_on_req_notified skipped [auth_handler_null].");
        _SEFOLogUnexpected(CLAZZ, 0, __LINE__, "Internal error.");
        throw sefo::_rt::SefoIllegalStateException(CLAZZ, __LINE__);
    }
    security::ZyrpServerSessionClientAuthHandler& backEnd = *_session._security.servSessClientAuthHandler();
    ZyrpSessionProperties& properties = _session._checkProps();
    try {
        backEnd.respond(request->getChallengeResponsePtr(), request->getChallengeResponseLength(),
                        _session._security.protectedKeyManager());
        properties.setAuthModuleName(backEnd.getAuthModuleName());
        if (const security::ZyrpAccessRights* rights = backEnd.getAccessRightsToken(); rights != nullptr) {
            const int32_t count = rights->getNumberOfGroups();
            std::vector<uint32_t> groups;
            for (int32_t i = 0; i < count; ++i) groups.push_back(rights->getGroup(i));
            properties.setUnixUserPermission(rights->getUID(), rights->getGID(), static_cast<uint16_t>(groups.size()),
                                             groups.empty() ? nullptr : groups.data(), rights->getLookupGroups(),
                                             rights->getUsername());
            properties.setUserSecurityContext(rights->getUserSecurityContext());
            security::ZyrpPrivilegeSeparationUmask umask;
            backEnd.queryUmask(umask);
            if (umask.isAvailable()) properties.setUmask(umask);
            properties.setUserHomeDirectory(backEnd.getUserHomeDirectory());
        }
        if (_session._channelHandler != nullptr)
            _session._channelHandler->onAuthenticateCompleted(backEnd.getUsername());
    } catch (const _zyr::auth::ZyrsaAuthException&) {
        _performAuthenticationOnRequestNotified_HandleAuthFailure();
        _SEFOLogDebug(CLAZZ, 0, __LINE__, "perform_auth_on_req_notified skipped [auth_exception].");
        return;
    }
    _session._finishAuthentication(true);
    _SEFOLogDebug(CLAZZ, 0, __LINE__, "perform_auth_on_req_notified done.");
}

void ZyrpSessionServerHandshake::_performAuthenticationOnRequestNotified_HandleAuthFailure() {
    _SEFOLogDebug(CLAZZ, 0, __LINE__, "perform_auth_on_req_notified_handle_auth_faliure ...");
    ZyrpSessionProperties& properties = _session._checkProps();
    // Saturates: a peer that keeps answering cannot wrap the counter back
    // below the maximum.
    if (_session._failedAuthenticationTries < INT32_MAX) ++_session._failedAuthenticationTries;
    const bool retry = properties.getAuthenticationRetrySupport();
    if (!retry || _session._failedAuthenticationTries >= properties.getMaximumAuthenticationTries()) {
        _SEFOLogDebug(CLAZZ, 0, __LINE__,
                      "perform_auth_on_req_notified_handle_faliure finish_auth [auth_retry_support=%d, "
                      "auth__num_trials=%d]",
                      retry ? 1 : 0, _session._failedAuthenticationTries);
        _session._finishAuthentication(false);
    }
    _SEFOLogDebug(CLAZZ, 0, __LINE__, "perform_auth_on_req_notified_handle_faliure done.");
}

void ZyrpSessionServerHandshake::_determineDirectoriesAsServer() {
    if (!_session._acceptingSide) return;
    ZyrpSessionOperationHandler* operation = _session._operationManager.retainOperationHandler(0, false, true);
    if (operation == nullptr) throw sefo::_rt::SefoIllegalStateException(CLAZZ, __LINE__);
    std::unique_ptr<ZyrpSessionOperationHandler, void (*)(ZyrpSessionOperationHandler*)> held(
        operation, [](ZyrpSessionOperationHandler* h) { h->release(); });
    if (operation->hasSequence()) {
        const ZyrpSessionProperties& properties = _session._checkProps();
        if (properties.getUserHomeDirectory().empty() || properties.getWorkingDirectory().empty()) {
            throw sefo::_rt::SefoIllegalStateException(CLAZZ, __LINE__);
        }
        return;
    }
    _determineDirectoriesAsServer(operation->getDocAccType());
}

void ZyrpSessionServerHandshake::_determineDirectoriesAsServer(uint32_t docAccType) {
    ZyrpSessionProperties& properties = _session._checkProps();
    std::string home = properties.getUserHomeDirectory();
    std::unique_ptr<_zyr::_rt::ZyrFile> homeFile;
    if (!home.empty()) {
        homeFile.reset(_zyr::_rt::ZyrFile::createInstance(home));
        if (homeFile->exists()) {
            _SEFOLogDebug(CLAZZ, 0, __LINE__, "determine_dirs_server home %s", home.c_str());
        } else if (_isHomeDirectoryFallbackAvailableInDeterminDirectories()) {
            home.clear();
            homeFile.reset();
        } else if (_isRejectOnUserHomeDirectoryNotFound()) {
            throw ZyrpException(CLAZZ, __LINE__, "Home directory of a user was not found.",
                                ZyrpReasonCodes::REASON_FILE_NOT_FOUND);
        }
    }
    const std::string* documentRoot = properties.getDefaultDocumentRoot();
    if (home.empty() && documentRoot != nullptr) {
        properties.setUserHomeDirectory(*documentRoot);
        _SEFOLogDebug(CLAZZ, 0, __LINE__, "determine_dirs_server home_from_docroot %s", documentRoot->c_str());
    }
    properties.setupHomeIsolation();
    if (!properties.getWorkingDirectory().empty()) {
        _SEFOLogDebug(CLAZZ, 0, __LINE__, "determine_dirs_server skipped [curdir_already_set] %s",
                      properties.getWorkingDirectory().c_str());
        return;
    }
    if (homeFile != nullptr) {
        uint32_t reason = 0;
        if (!_requireToCheckAcquisitionInDeterminDirectories() || docAccType == 0 ||
            properties.acquire(*homeFile, docAccType, reason,
                               properties.hasOptions(ZyrpSessionProperties::OPTION_CANONICAL_DOCUMENT_POINTS_))) {
            properties.setWorkingDirectory(home);
            _SEFOLogDebug(CLAZZ, 0, __LINE__, "determine_dirs_server curdir %s", home.c_str());
            return;
        }
    }
    if (documentRoot != nullptr) {
        properties.setWorkingDirectory(*documentRoot);
        _SEFOLogDebug(CLAZZ, 0, __LINE__, "determine_dirs_server curdir_from_docroot %s", documentRoot->c_str());
    }
}

bool ZyrpSessionServerHandshake::_isHomeDirectoryFallbackAvailableInDeterminDirectories() {
    return _session._checkProps().isUserDirectoryFallbackAvailable() && _session._hasNegotiatingProtocolVersion &&
           _session._negotiatingProtocolVersion == 0;
}

bool ZyrpSessionServerHandshake::_isRejectOnUserHomeDirectoryNotFound() {
    const uint8_t version = _session._hasNegotiatingProtocolVersion ? _session._negotiatingProtocolVersion : 0;
    return !ZyrpProtocolVersionUtility::isSupported(
               ZyrpProtocolVersionUtility::FEATURE_AVAILABLE_ON_USER_HOME_NOT_FOUND_, version) ||
           _session._checkProps().isRejectOnUserHomeDirectoryNotFound();
}

bool ZyrpSessionServerHandshake::_requireToCheckAcquisitionInDeterminDirectories() {
    return _isHomeDirectoryFallbackAvailableInDeterminDirectories();
}

}  // namespace _zyr::proto
