#include "engine/operations/endpoint/utility/ZyrnEndPointUtility.h"

#include <netdb.h>
#include <netinet/in.h>
#include <strings.h>
#include <sys/socket.h>
#include <sys/time.h>
#include <unistd.h>

#include <ctime>

#include "engine/operations/statistics/ZyrnApplicationStatisticsWriter.h"
#include "engine/operations/endpoint/properties/ZyrnInitiatorProperties.h"
#include "engine/operations/endpoint/ZyrnException.h"
#include "engine/operations/endpoint/properties/ZyrnProperties.h"
#include "engine/protocol/framing/ZyrpReasonCodes.h"
#include "engine/protocol/interaction/notices/ZyrpHostnameResolutionEvent.h"
#include "engine/protocol/interaction/notices/ZyrpHostnameResolutionEventListener.h"
#include "engine/protocol/security/keys-and-certificates/ZyrsCaughtLog.h"
#include "engine/runtime/ZyrpException.h"
#include "engine/runtime/statistics/ZyruStatisticsRecorderDefaultParameters.h"
#include "engine/transport/ZyrtKelvUtil.h"
#include "engine/transport/ZyrtSocketUtil.h"
#include "engine/transport/ZyrtUtility.h"
#include "engine/transport/ZyrtWebSocketUtil.h"
#include "sefo/_std/portable.h"
#include "sefo/rt/SefoException.h"
#include "sefo/rt/SefoIllegalArgumentException.h"
#include "sefo/rt/SefoNullPointerException.h"

using _zyr::proto::msg::ZyrpReasonCodes;

namespace _zyr::node {

namespace {
const char* const CLAZZ = "_zyr::node::ZyrnEndPointUtility";
}

int ZyrnEndPointUtility::getAddrinfo(
    const std::string& host, uint16_t port, struct addrinfo** result,
    _zyr::proto::interaction::listener::ZyrpHostnameResolutionEventListener* listener) {
    struct addrinfo hints {};
    hints.ai_family = AF_UNSPEC;
    hints.ai_socktype = SOCK_STREAM;
    hints.ai_protocol = IPPROTO_TCP;
    const std::string service = std::to_string(port);
    _zyr::proto::interaction::ZyrpHostnameResolutionEvent event;
    if (listener != nullptr) {
        event.setInput(host, port);
        listener->onPerforming(event);
    }
    const int rc = ::getaddrinfo(host.c_str(), service.c_str(), &hints, result);
    if (listener != nullptr) {
        event.setResult(rc);
        listener->onPerformed(event);
    }
    return rc;
}

std::string ZyrnEndPointUtility::getInetAddressAsString(const struct addrinfo* address, const std::string& fallback) {
    if (address == nullptr) {
        if (fallback.empty()) throw sefo::_rt::SefoNullPointerException(CLAZZ, __LINE__);
        return fallback;
    }
    if (address->ai_family == AF_INET6) {
        return _zyr::transport::ZyrtUtility::getInet6AddressAsString(
            reinterpret_cast<const sockaddr_in6*>(address->ai_addr)->sin6_addr);
    }
    if (address->ai_family == AF_INET) {
        return _zyr::transport::ZyrtUtility::getInetAddressAsString(
            reinterpret_cast<const sockaddr_in*>(address->ai_addr)->sin_addr);
    }
    if (fallback.empty()) throw sefo::_rt::SefoIllegalArgumentException(CLAZZ, __LINE__);
    return fallback;
}

void ZyrnEndPointUtility::_throwConnectionFailure(const char* clazz, int32_t line, const std::string& message,
                                                  const std::string& why) {
    const _zyr::proto::ZyrpException cause(clazz, line, why.empty() ? "The connection could not be made." : why,
                                           ZyrpReasonCodes::REASON_CONNECTION_FAILURE);
    throw ZyrnException(clazz, line, message, &cause);
}

void ZyrnEndPointUtility::recordApplicationStatistics(const ZyrnInitiatorProperties& properties, uint16_t exitCode) {
    const std::string& transport = properties.getTransportProto();
    std::string proto;
    if (::strcasecmp(transport.c_str(), ZyrnInitiatorProperties::TRANSPORT_SOCK_.c_str()) == 0) {
        proto = _zyr::transport::ZyrtSocketUtil::_get_protoname();
    } else if (::strcasecmp(transport.c_str(), ZyrnInitiatorProperties::TRANSPORT_KELV_.c_str()) == 0) {
        proto = _zyr::transport::ZyrtKelvUtil::_get_protoname();
    } else if (::strcasecmp(transport.c_str(), ZyrnInitiatorProperties::TRANSPORT_WS_.c_str()) == 0) {
        proto = _zyr::transport::ZyrtWebSocketUtil::_get_protoname(!properties.isWebSocketNoSecure());
    }
    const std::string foreign = properties.getHost() + ":" + std::to_string(properties.getPort());
    recordApplicationStatistics(properties, exitCode, proto, std::string(), foreign, true);
}

void ZyrnEndPointUtility::recordApplicationStatistics(const ZyrnProperties& properties, uint16_t exitCode,
                                                      const std::string& proto, const std::string& local,
                                                      const std::string& foreign, bool stripPort) {
    try {
        struct timeval now {};
        if (::gettimeofday(&now, nullptr) != 0) return;
        const time_t seconds = now.tv_sec;
        struct tm when {};
        if (_localtime_s(&when, &seconds) != 0) return;
        _zyr::util::ZyruStatisticsRecorderDefaultParameters params(properties.getStatisticsLogPath());
        loadRecordingProperties(params, properties);
        if (!params.isRecordApplicationStatistics()) return;
        std::string remoteHost = foreign;
        const size_t colon = remoteHost.rfind(':');
        if (stripPort && colon != std::string::npos) remoteHost.erase(colon);
        ZyrnApplicationStatisticsWriter::write(params, "-", &when, &when, 0, exitCode, remoteHost, "-", 0, 0, 0, 0, 0,
                                               0, "-", "-", "-", proto, local, foreign, static_cast<int>(::getpid()),
                                               true);
    } catch (const sefo::_rt::SefoException& e) {
        _zyr::security::logCaught(CLAZZ, __LINE__, "%s", e);
    }
}

}  // namespace _zyr::node
