#pragma once

#include <cstdint>

namespace sefo::_rt {
class SefoException;
}
namespace _zyr::transport {
class ZyrtEndPoint;
}

namespace _zyr::proto {

class ZyrpSessionHub;

// What ends a sender's or receiver's loop: the reason the session learns
// and whether it is the transport that failed.
struct ZyrpTransportFailure {
    uint16_t reason;
    bool transport;

    // Within a catch block: logs the exception in flight under tag and
    // classifies it. A transport failure gives NET_UNAVAIL; the protocol,
    // standard and run-time failures and anything unknown give
    // INTERNAL_ERROR; any other engine exception GENERAL_ERROR.
    static ZyrpTransportFailure ofCaught(const char* tag, int line);
    // An exception handed over by a stage: NET_UNAVAIL for a transport
    // failure, else INTERNAL_ERROR.
    static ZyrpTransportFailure ofAborted(const sefo::_rt::SefoException& e);
    // Within a catch block: whether the exception in flight is a failure of
    // the transport. Logs nothing.
    static bool isTransportInFlight() noexcept;
};

// Sends a SIGNAL with the reason through each endpoint that is set (the
// loop-back's answer replacing the network's), hands a SIGNAL that went out
// to the session handler's completeSignal and releases it. Failures are only
// logged.
void abortEndPoints(const char* tag, _zyr::transport::ZyrtEndPoint* network, _zyr::transport::ZyrtEndPoint* loopback,
                    ZyrpSessionHub* handler, uint16_t reason);
// Tells each endpoint that is set that its transport is unavailable.
// Failures are only logged.
void transportUnavailable(const char* tag, _zyr::transport::ZyrtEndPoint* network,
                          _zyr::transport::ZyrtEndPoint* loopback);
// Logs the exception in flight by the engine's rule; for use in a catch
// block of a step whose failure must not spread.
void logCaughtInFlight(const char* tag, int line);
// Logs the exception in flight at DEBUG alone, its what() text in a format
// with one %s: for a failure that is no news.
void logCaughtAtDebug(const char* tag, int line, const char* format);

}  // namespace _zyr::proto
