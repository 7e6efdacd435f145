#pragma once

#include <cstdint>
#include <string>

namespace _zyr::node {

class ZyrnEndPoint;
class ZyrnInitiatorProperties;
class ZyrnProperties;

// The static services that every operation endpoint shares: turning an
// initiator property set into session properties and a connected session,
// name resolution, the display names of a session's negotiated settings and
// the application-statistics records of operations that failed before an
// endpoint existed.
class ZyrnEndPointUtility {
public:
    virtual ~ZyrnEndPointUtility() = default;

    // The failure record of an operation that could not be set up: the
    // configured transport's protocol name, the foreign "host:port" and the
    // host alone as remote host.
    static void recordApplicationStatistics(const ZyrnInitiatorProperties& properties, uint16_t exitCode);
    // The same from loose transport texts; with stripPort the remote host is
    // foreign cut before its last ":". Written only when the property set
    // asks for application statistics; failures are logged.
    static void recordApplicationStatistics(const ZyrnProperties& properties, uint16_t exitCode,
                                            const std::string& proto, const std::string& local,
                                            const std::string& foreign, bool stripPort);

    // Acts on the last signal caught: an application signal (SIGINT,
    // SIGTERM, SIGUSR1) aborts the endpoint once with 0x9FFD, a
    // resource-limit signal (SIGXCPU, SIGXFSZ, SIGUSR2) with 0xBFF9, SIGWINCH
    // flushes the progress line, and SIGHUP ends the process with the
    // signal's default action. The endpoint may be null.
    static void checkSignal(ZyrnEndPoint* endPoint);
    // The abort reason a pending signal asks for, 0 for none; changes nothing.
    static uint16_t checkReasonBySignal();
};

}  // namespace _zyr::node
