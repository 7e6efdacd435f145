#include "engine/operations/statistics/ZyrnApplicationStatisticsGenerator.h"

#include "engine/operations/statistics/ZyrnApplicationStatistics.h"
#include "engine/operations/callback-script/ZyrnCallbackParameters.h"
#include "engine/operations/endpoint/utility/ZyrnEndPointUtility.h"
#include "engine/session/ZyrpSession.h"
#include "engine/session/properties/ZyrpSessionProperties.h"
#include "sefo/rt/SefoIllegalStateException.h"

namespace _zyr::node {

namespace {
const char* const CLAZZ = "_zyr::node::ZyrnEndPoint";
}

void ZyrnApplicationStatisticsGenerator::generate(
    ZyrnApplicationStatistics& record, ZyrnCallbackParameters& callbackParameters, _zyr::proto::ZyrpSession* session,
    _zyr::proto::ZyrpSessionOperationHandler* handler, bool asServer, bool chunkDigest, bool fileDigest,
    const std::string& operationName, const struct tm* start, const struct tm* end, int64_t diffUsec, uint16_t exitCode,
    uint64_t totalBytes, uint64_t payloadBytes, uint64_t files, uint64_t dirs, int pid, bool statisticsOnly) {
    if (session == nullptr) return;
    const std::string username = ZyrnEndPointUtility::getUsername(session);
    const std::string encoding = ZyrnEndPointUtility::getTransportCharEncodingName(session);
    const std::string security = ZyrnEndPointUtility::getCipherName(session) + " " +
                                 ZyrnEndPointUtility::getMessageDigestName(session, chunkDigest, fileDigest);
    const std::string compression = ZyrnEndPointUtility::getCompressionSpec(session);
    uint8_t versionNumber = 0;
    uint8_t versionRevised = 0;
    session->queryProtocolVersion(versionNumber, versionRevised);
    std::string proto;
    std::string local;
    std::string foreign;
    session->queryTransportEndPointDescription(proto, local, foreign);

    std::string remoteHost = foreign;
    _zyr::proto::ZyrpSessionProperties* properties = session->getProperties();
    if (!asServer) {
        if (properties == nullptr) throw sefo::_rt::SefoIllegalStateException(CLAZZ, __LINE__);
        remoteHost = properties->getRemoteHostname();
    }
    if (properties != nullptr) {
        auto& peer = properties->getCounterApplicationAttributes();
        if (peer.hasApplicationName() && !peer.getApplicationName().empty()) {
            remoteHost += " [" + peer.getApplicationName() + "]";
        }
    }
    record.update(start, end, diffUsec, operationName, exitCode, remoteHost, username, totalBytes, payloadBytes, files,
                  dirs, encoding, security, compression, proto, local, foreign, pid, false, versionNumber,
                  versionRevised);
    if (statisticsOnly) return;

    std::string scriptPath;
    std::string parametersSavedPath;
    std::string outputSavedPath;
    bool homeIsolation = false;
    bool homeIsolationLogical = false;
    bool noSymbolicLink = false;
    ZyrnEndPointUtility::queryCallbackScriptParameters(session, handler, scriptPath, parametersSavedPath,
                                                       outputSavedPath, homeIsolation, homeIsolationLogical,
                                                       noSymbolicLink);
    callbackParameters.update(scriptPath, homeIsolation, homeIsolationLogical, noSymbolicLink, exitCode, start, end,
                              foreign, username, operationName, parametersSavedPath, outputSavedPath);
}

}  // namespace _zyr::node
