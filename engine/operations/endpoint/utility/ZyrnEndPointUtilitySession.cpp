// What the endpoints read of a running session for its statistics and its
// callback script.
#include <string>

#include "engine/operations/endpoint/utility/ZyrnEndPointUtility.h"
#include "engine/protocol/security/keys-and-certificates/ZyrsCaughtLog.h"
#include "engine/session/ZyrpSession.h"
#include "engine/session/operations/ZyrpSessionOperationHandler.h"
#include "engine/session/properties/ZyrpSessionProperties.h"
#include "sefo/rt/SefoException.h"
#include "sefo/rt/SefoIllegalArgumentException.h"
#include "sefo/rt/SefoIllegalStateException.h"

namespace _zyr::node {

using _zyr::proto::ZyrpSession;
using _zyr::proto::ZyrpSessionProperties;

namespace {

const char* const CLAZZ = "_zyr::node::ZyrnEndPointUtility";

ZyrpSessionProperties* propertiesOf(ZyrpSession* session) {
    return session != nullptr ? session->getProperties() : nullptr;
}

}  // namespace

std::string ZyrnEndPointUtility::getUsername(ZyrpSession* session) {
    return getUsername(propertiesOf(session));
}

std::string ZyrnEndPointUtility::getTransportCharEncodingName(ZyrpSession* session) {
    return getTransportCharEncodingName(propertiesOf(session));
}

std::string ZyrnEndPointUtility::getCipherName(ZyrpSession* session) {
    return getCipherName(propertiesOf(session));
}

std::string ZyrnEndPointUtility::getCompressionSpec(ZyrpSession* session) {
    return getCompressionSpec(propertiesOf(session));
}

std::string ZyrnEndPointUtility::getMessageDigestName(ZyrpSession* session, bool chunkDigest, bool fileDigest) {
    ZyrpSessionProperties* properties = propertiesOf(session);
    if (properties == nullptr) return std::string();
    const bool usingSecurity = session->isUsingSecurity(true);
    std::string mac;
    if (usingSecurity && properties->isRecordApplicationStatisticsSecurityEx()) {
        try {
            mac = session->getMacAlgorithm();
        } catch (const sefo::_rt::SefoIllegalArgumentException&) {
        } catch (const sefo::_rt::SefoIllegalStateException&) {}
    }
    return getMessageDigestName(properties, usingSecurity, mac, chunkDigest, fileDigest);
}

void ZyrnEndPointUtility::queryCallbackScriptParameters(ZyrpSession* session,
                                                        _zyr::proto::ZyrpSessionOperationHandler* handler,
                                                        std::string& scriptPath, std::string& parametersSavedPath,
                                                        std::string& outputSavedPath, bool& homeIsolation,
                                                        bool& homeIsolationLogical, bool& noSymbolicLink) {
    if (session == nullptr || handler == nullptr) return;
    try {
        ZyrpSessionProperties* properties = session->getProperties();
        if (properties == nullptr || !properties->isUsingCallbackScript()) return;
        scriptPath = properties->getCallbackScriptPath();
        parametersSavedPath = handler->getCallbackScriptParametersSavedPath();
        outputSavedPath = handler->getCallbackScriptOutputSavedPath();
        homeIsolation = properties->getCallbackScriptHomeIsolation();
        homeIsolationLogical = properties->getCallbackScriptHomeIsolationLogical();
        noSymbolicLink = properties->getCallbackScriptNoSymbolicLink();
    } catch (const sefo::_rt::SefoException& e) {
        _zyr::security::logCaught(CLAZZ, __LINE__, "%s", e);
    }
}

}  // namespace _zyr::node
